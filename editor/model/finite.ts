// JSON writes NaN and ±Infinity as null, which would silently corrupt a stored history, so
// operations carrying them are refused.
//
// The walk skips every value that is the very record the document already holds in the same
// place: documents only ever hold finite numbers (JSON cannot carry others, and every operation
// is checked on the way in), so an update that changes one box walks that box and nothing else.

// Primitives are checked in the loops rather than by a call each: this walk runs on every
// operation, inside every batch.
const bad = (v: unknown): boolean => typeof v === "number" && !Number.isFinite(v);

function allFinite(value: object, known: unknown): boolean {
  if (value === known) return true;
  const twin =
    typeof known === "object" && known !== null ? (known as Record<string, unknown>) : null;
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const v: unknown = value[i];
      if (typeof v === "object" ? v !== null && !allFinite(v, twin && twin[i]) : bad(v))
        return false;
    }
    return true;
  }
  for (const key in value) {
    const v = (value as Record<string, unknown>)[key];
    if (typeof v === "object" ? v !== null && !allFinite(v, twin && twin[key]) : bad(v))
      return false;
  }
  return true;
}

function pathOf(value: unknown, path: string): string | null {
  if (typeof value === "number") return Number.isFinite(value) ? null : path;
  if (typeof value !== "object" || value === null) return null;
  const entries: [string, unknown][] = Array.isArray(value)
    ? value.map((v, i) => [`${path}[${i}]`, v])
    : Object.entries(value).map(([k, v]) => [path ? `${path}.${k}` : k, v]);
  for (const [p, v] of entries) {
    const found = pathOf(v, p);
    if (found !== null) return found;
  }
  return null;
}

/**
 * The path of the first number in `value` that is not finite, or null when every one is.
 * `known` mirrors `value`'s shape with records already known to be finite.
 */
export function findNonFinite(value: unknown, known?: unknown): string | null {
  // The cheap walk runs on every operation; the path is worked out only on failure.
  if (typeof value !== "object" || value === null) return bad(value) ? "" : null;
  return allFinite(value, known) ? null : pathOf(value, "");
}
