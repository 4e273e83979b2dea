// The HTTP service: requests to the scope's addresses, answered by the test's handler.
import { HTTP } from "../keys";
import { httpUrlAllowed, refusal } from "../permissions";
import {
  encoder,
  numberArg,
  stringArg,
  toBuffer,
  type Args,
  type FakeHost,
  type Handlers,
} from "./support";

export interface FakeHttpRequest {
  method: string;
  url: string;
  headers: Array<[string, string]>;
  body: Uint8Array | null;
}

export interface FakeHttpResponse {
  status: number;
  statusText?: string;
  headers?: Array<[string, string]>;
  body?: Uint8Array | string;
}

export type FakeHttpHandler = (
  request: FakeHttpRequest,
) => FakeHttpResponse | Promise<FakeHttpResponse>;

export class FakeHttp {
  handler: FakeHttpHandler | undefined;
  private readonly requests = new Map<number, { req: FakeHttpRequest; cancelled: boolean }>();
  private readonly bodies = new Map<number, Uint8Array>();

  constructor(handler: FakeHttpHandler | undefined) {
    this.handler = handler;
  }

  handlers(host: FakeHost): Handlers {
    return {
      [HTTP.fetch]: (args, bytes) => {
        const config = (args.clientConfig ?? {}) as Args;
        const url = stringArg(config, "url", "fetch");
        if (!httpUrlAllowed(url)) throw refusal("urlNotAllowed", url);
        const rid = host.newId();
        const headers = Array.isArray(config.headers)
          ? (config.headers as Array<[string, string]>)
          : [];
        const method = typeof config.method === "string" ? config.method : "GET";
        this.requests.set(rid, { req: { method, url, headers, body: bytes }, cancelled: false });
        return rid;
      },
      [HTTP.fetchSend]: async (args) => {
        const rid = numberArg(args, "rid", "fetch_send");
        const pending = this.requests.get(rid);
        if (!pending) throw `petición desconocida: ${rid}`;
        this.requests.delete(rid);
        if (pending.cancelled) throw "petición cancelada";
        if (!this.handler) throw `sin conexión con ${new URL(pending.req.url).host}`;
        const res = await this.handler(pending.req);
        const bodyRid = host.newId();
        const body =
          typeof res.body === "string" ? encoder.encode(res.body) : (res.body ?? new Uint8Array());
        this.bodies.set(bodyRid, body);
        return {
          status: res.status,
          statusText: res.statusText ?? "",
          url: pending.req.url,
          headers: res.headers ?? [],
          rid: bodyRid,
        };
      },
      [HTTP.fetchReadBody]: (args) => {
        const rid = numberArg(args, "rid", "fetch_read_body");
        const body = this.bodies.get(rid);
        if (!body) throw `respuesta desconocida: ${rid}`;
        this.bodies.delete(rid);
        return toBuffer(body);
      },
      [HTTP.fetchCancel]: (args) => {
        const pending = this.requests.get(numberArg(args, "rid", "fetch_cancel"));
        if (pending) pending.cancelled = true;
        return null;
      },
      [HTTP.fetchCancelBody]: (args) => {
        this.bodies.delete(numberArg(args, "rid", "fetch_cancel_body"));
        return null;
      },
    };
  }
}
