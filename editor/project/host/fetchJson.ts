import { desktopPlatform, type HttpClient } from "../../platform";

export type FetchJson = (url: string, signal?: AbortSignal) => Promise<unknown>;

/** The catalogue search's JSON getter over the shell's HTTP service. */
export function createFetchJson(http: HttpClient): FetchJson {
  return async (url, signal) => {
    const response = await http.request({ method: "GET", url, signal });
    if (response.status < 200 || response.status > 299) {
      throw new Error(`${new URL(url).host} respondió ${response.status}`);
    }
    return JSON.parse(new TextDecoder().decode(response.body));
  };
}

/** `createFetchJson` over the desktop host's HTTP service. */
export const fetchJson: FetchJson = (url, signal) =>
  createFetchJson(desktopPlatform().http)(url, signal);
