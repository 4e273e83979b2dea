import type { HttpClient } from "../../platform";

/** GET of a cover image through the shell's HTTP service. */
export async function fetchCoverBytes(
  http: HttpClient,
  url: string,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  const response = await http.request({ method: "GET", url, signal });
  if (response.status < 200 || response.status > 299) {
    throw new Error(`No se pudo descargar la portada (${response.status})`);
  }
  return response.body;
}
