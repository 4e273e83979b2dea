import type { Bridge } from "./bridge";
import { HTTP } from "./keys";

export interface HttpRequest {
  method?: string;
  url: string;
  headers?: Record<string, string>;
  body?: Uint8Array | null;
  signal?: AbortSignal;
}

export interface HttpResponse {
  status: number;
  statusText: string;
  url: string;
  headers: Array<[string, string]>;
  body: Uint8Array;
}

interface SentResponse {
  status: number;
  statusText: string;
  url: string;
  headers: Array<[string, string]>;
  rid: number;
}

function abortError(): Error {
  return new DOMException("La petición se ha cancelado", "AbortError");
}

/** HTTP through the shell's service, limited to the URL patterns of the permission list. */
export class HttpClient {
  constructor(private readonly bridge: Bridge) {}

  async request(req: HttpRequest): Promise<HttpResponse> {
    const { signal } = req;
    if (signal?.aborted) throw abortError();
    const clientConfig = {
      method: (req.method ?? "GET").toUpperCase(),
      url: req.url,
      headers: Object.entries(req.headers ?? {}),
    };
    const rid = req.body
      ? await this.bridge.callWithBytes<number>(HTTP.fetch, req.body, { clientConfig })
      : await this.bridge.call<number>(HTTP.fetch, { clientConfig });

    let aborted = false;
    const onAbort = (): void => {
      aborted = true;
      void this.bridge.call(HTTP.fetchCancel, { rid }).catch(() => undefined);
    };
    signal?.addEventListener("abort", onAbort, { once: true });
    try {
      if (signal?.aborted) onAbort();
      if (aborted) throw abortError();
      const sent = await this.bridge.call<SentResponse>(HTTP.fetchSend, { rid });
      if (aborted) throw abortError();
      const body = await this.bridge.callForBytes(HTTP.fetchReadBody, { rid: sent.rid });
      if (aborted) throw abortError();
      return {
        status: sent.status,
        statusText: sent.statusText,
        url: sent.url,
        headers: sent.headers,
        body,
      };
    } catch (err) {
      if (aborted) throw abortError();
      throw err;
    } finally {
      signal?.removeEventListener("abort", onAbort);
    }
  }
}
