/** Whether an address carries its bytes inline ("data:…"). */
export function isDataUrl(url: string): boolean {
  return /^data:/i.test(url);
}

/**
 * The bytes of a `data:` address, decoded from its text. The interface's content policy does not
 * allow fetching such addresses, so they are never handed to `fetch`.
 */
export function decodeDataUrl(url: string): Uint8Array {
  const comma = url.indexOf(",");
  if (!isDataUrl(url) || comma < 0)
    throw new Error(`Dirección data: mal formada: ${url.slice(0, 40)}`);
  const header = url.slice(5, comma);
  const body = url.slice(comma + 1);
  if (/;base64$/i.test(header)) {
    const binary = atob(decodeURIComponent(body).replace(/\s+/g, ""));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  return new TextEncoder().encode(decodeURIComponent(body));
}
