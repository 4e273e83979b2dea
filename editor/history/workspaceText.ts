// Text files of a workspace: UTF-8 without a byte-order mark, read leniently.
import { MAX_JSON_FILE_BYTES, StoredJsonError, parseStoredJson } from "./storedJson";
const encoder = new TextEncoder();
// Not fatal: an invalid sequence becomes U+FFFD; a leading byte-order mark is dropped.
const decoder = new TextDecoder("utf-8");

export function encodeText(text: string): Uint8Array {
  return encoder.encode(text);
}

export function decodeText(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}

/** Parses a JSON file that must hold an object; a failure (a `SyntaxError`) names the file. */
export function parseJsonObject(bytes: Uint8Array, path: string): Record<string, unknown> {
  if (bytes.length > MAX_JSON_FILE_BYTES) {
    throw new StoredJsonError(`${path} ocupa más de ${MAX_JSON_FILE_BYTES} bytes`);
  }
  const value = parseStoredJson(decodeText(bytes), path);
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new SyntaxError(`${path} no contiene un objeto JSON`);
  }
  return value as Record<string, unknown>;
}
