// Text files of a workspace: UTF-8 without a byte-order mark, read leniently.
const encoder = new TextEncoder();
// Not fatal: an invalid sequence becomes U+FFFD; a leading byte-order mark is dropped.
const decoder = new TextDecoder("utf-8");

export function encodeText(text: string): Uint8Array {
  return encoder.encode(text);
}

export function decodeText(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}

/** Parses a JSON file that must hold an object; a failure names the file. */
export function parseJsonObject(bytes: Uint8Array, path: string): Record<string, unknown> {
  let value: unknown;
  try {
    value = JSON.parse(decodeText(bytes));
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    throw new SyntaxError(`${path} no es JSON válido: ${reason}`, { cause: error });
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new SyntaxError(`${path} no contiene un objeto JSON`);
  }
  return value as Record<string, unknown>;
}
