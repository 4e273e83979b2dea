// The JSON getter the search panel's catalogues use, with a deadline: a catalogue that never
// answers must not keep the other's results from showing.
import { fetchJson, type FetchJson } from "../project";

export const CATALOGUE_TIMEOUT_MS = 15_000;

function hostOf(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return url;
  }
}

/**
 * `get` failing with "<host> no respondió a tiempo" when it has not settled after `ms`. A
 * cancellation ends it at once too, whether or not the request underneath has stopped yet.
 */
export function withDeadline(get: FetchJson, ms: number = CATALOGUE_TIMEOUT_MS): FetchJson {
  return (url, signal) => {
    const own = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    let onAbort = (): void => undefined;
    const stopped = new Promise<never>((_, reject) => {
      onAbort = () => {
        own.abort();
        reject(new DOMException("La petición se ha cancelado", "AbortError"));
      };
      timer = setTimeout(() => {
        own.abort();
        reject(new Error(`${hostOf(url)} no respondió a tiempo`));
      }, ms);
    });
    if (signal?.aborted) onAbort();
    else signal?.addEventListener("abort", onAbort, { once: true });
    return Promise.race([get(url, own.signal), stopped]).finally(() => {
      clearTimeout(timer);
      signal?.removeEventListener("abort", onAbort);
    });
  };
}

/** `fetchJson` over the desktop host's HTTP service, with the catalogue deadline. */
export const catalogueFetchJson: FetchJson = withDeadline(fetchJson);
