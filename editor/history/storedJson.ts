// Reading JSON that comes from a file. JSON.parse itself copes with any depth, but what runs on
// its result afterwards (stringify when saving, migrations, checks) recurses, so depth is bounded
// before parsing. Numbers such as 1e999 parse as Infinity and would be written back as null, so
// they make the text unreadable too.

/**
 * The largest manifest or document read. A document is a few hundred kilobytes; a file that
 * declares more than this is refused before it is inflated.
 */
export const MAX_JSON_FILE_BYTES = 32 * 1024 * 1024;

/** The program writes a few tens of levels; this leaves ample room. */
export const MAX_JSON_DEPTH = 256;

/** A JSON text that cannot be used as stored data; `message` says why. */
export class StoredJsonError extends SyntaxError {
  override readonly name = "StoredJsonError";
}

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACE = 0x7d;
const CLOSE_BRACKET = 0x5d;

/** Whether brackets and braces outside strings nest deeper than `max`; one linear pass. */
export function nestsDeeperThan(text: string, max: number): boolean {
  // Fewer openers than the bound cannot nest past it; counting them is native and quick.
  if (countOpeners(text, max) <= max) return false;
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === BACKSLASH) i++;
      else if (c === QUOTE) inString = false;
    } else if (c === QUOTE) {
      inString = true;
    } else if (c === OPEN_BRACE || c === OPEN_BRACKET) {
      if (++depth > max) return true;
    } else if (c === CLOSE_BRACE || c === CLOSE_BRACKET) {
      depth--;
    }
  }
  return false;
}

/** The number of "{" and "[" in the text, counted up to just past `max`. */
function countOpeners(text: string, max: number): number {
  let count = 0;
  for (const opener of ["{", "["]) {
    for (let at = text.indexOf(opener); at >= 0; at = text.indexOf(opener, at + 1)) {
      if (++count > max) return count;
    }
  }
  return count;
}

function allFinite(value: object): boolean {
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const v: unknown = value[i];
      if (typeof v === "object" ? v !== null && !allFinite(v) : bad(v)) return false;
    }
    return true;
  }
  for (const key in value) {
    const v = (value as Record<string, unknown>)[key];
    if (typeof v === "object" ? v !== null && !allFinite(v) : bad(v)) return false;
  }
  return true;
}

const bad = (v: unknown): boolean => typeof v === "number" && !Number.isFinite(v);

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
 * The path of the first number that is not finite, or null; the value's depth is already
 * bounded. The cheap walk runs on everything read; the path is worked out only on failure.
 */
export function nonFinitePath(value: unknown, path: string): string | null {
  if (typeof value !== "object" || value === null) return bad(value) ? path : null;
  return allFinite(value) ? null : pathOf(value, path);
}

/** What makes a parsed value unusable as stored data: depth first, then a number. */
export type ValueFlaw = "deep" | "nonFinite" | null;

/**
 * Whether a value JSON.parse made nests deeper than `max` (its own level counted as one) or
 * holds a number that is not finite; one walk, which never goes deeper than `max` + 1.
 */
export function flawOf(value: unknown, max: number): ValueFlaw {
  if (typeof value !== "object" || value === null) return bad(value) ? "nonFinite" : null;
  const found = walk(value, 1, max);
  return found === DEEP ? "deep" : found === NON_FINITE ? "nonFinite" : null;
}

const FINE = 0;
const NON_FINITE = 1;
const DEEP = 2;

function walk(value: object, depth: number, max: number): number {
  if (depth > max) return DEEP;
  let found = FINE;
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const inner = walkValue(value[i], depth, max);
      if (inner === DEEP) return DEEP;
      found |= inner;
    }
    return found;
  }
  for (const key in value) {
    const inner = walkValue((value as Record<string, unknown>)[key], depth, max);
    if (inner === DEEP) return DEEP;
    found |= inner;
  }
  return found;
}

/** One member of an object or array at `depth`. */
function walkValue(v: unknown, depth: number, max: number): number {
  if (typeof v !== "object") return bad(v) ? NON_FINITE : FINE;
  return v === null ? FINE : walk(v, depth + 1, max);
}

/**
 * Parses stored JSON; throws `StoredJsonError` naming `what` when the text is not JSON, nests
 * deeper than `MAX_JSON_DEPTH` or holds a number that is not finite.
 */
export function parseStoredJson(text: string, what: string): unknown {
  if (nestsDeeperThan(text, MAX_JSON_DEPTH)) {
    throw new StoredJsonError(`${what} anida más de ${MAX_JSON_DEPTH} niveles`);
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    throw new StoredJsonError(`${what} no es JSON válido: ${reason}`, { cause: error });
  }
  const bad = nonFinitePath(value, "");
  if (bad !== null) {
    throw new StoredJsonError(`${what}: el valor de ${bad || "la raíz"} no es un número finito`);
  }
  return value;
}
