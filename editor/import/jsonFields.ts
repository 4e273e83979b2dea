// Careful reading of catalogue answers: anything of the wrong type counts as missing.

export type JsonObject = Readonly<Record<string, unknown>>;

export function asObject(value: unknown): JsonObject | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as JsonObject)
    : null;
}

/** A non-empty text, or null. */
export function textField(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** An identifier given as a number or a non-empty text, as text; null otherwise. */
export function idField(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return textField(value);
}

/** A finite number, or null. */
export function numberField(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** A hostile answer may list far more entries than asked for; only this many are read. */
export const MAX_ENTRIES_READ = 200;

export function entriesOf(answer: unknown, member: string): readonly unknown[] {
  const list = asObject(answer)?.[member];
  return Array.isArray(list) ? list.slice(0, MAX_ENTRIES_READ) : [];
}
