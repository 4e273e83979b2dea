// "history.ndjson": one compact JSON entry per line, keys in a fixed order, and a reader that
// keeps every line it can use and never fails.
import type { HistoryEntry } from "./historyEntry";
import { MAX_JSON_DEPTH, StoredJsonError, nestsDeeperThan, nonFinitePath } from "./storedJson";

/** Every entry as one compact line ending in "\n"; the empty text for no entries. */
export function encodeNdjson(entries: readonly HistoryEntry[]): string {
  let text = "";
  for (const entry of entries) text += encodeEntry(entry) + "\n";
  return text;
}

function encodeEntry(entry: HistoryEntry): string {
  // Written field by field so the key order holds for entries read back from a file too.
  const ordered: Record<string, unknown> = {
    seq: entry.seq,
    at: entry.at,
    kind: entry.kind,
    label: entry.label,
    op: entry.op,
  };
  if (entry.kind === "do") {
    if (entry.mergeKey !== undefined) ordered.mergeKey = entry.mergeKey;
  } else if (entry.ref !== undefined) {
    ordered.ref = entry.ref;
  }
  return JSON.stringify(ordered);
}

export interface DecodedHistory {
  readonly entries: HistoryEntry[];
  /** Non-blank lines that were not entries. */
  readonly skipped: number;
}

/** The largest history text read; a longer one is refused rather than split. */
export const MAX_HISTORY_CHARS = 256 * 1024 * 1024;

// The shortest line that can hold an entry: {"seq":0,"op":0,"kind":0}. Shorter lines, and
// lines that are not braced, are dropped without being parsed.
const MIN_ENTRY_LENGTH = 25;

/**
 * The entries of a history text, in file order. Lines that are not entries (a line torn by a
 * crash, garbage) are dropped; a line that is JSON but nests too deep or holds a number that
 * is not finite, or a text longer than `MAX_HISTORY_CHARS`, throws `StoredJsonError`.
 * Each entry keeps only the keys the writer writes, so reading and writing back agree.
 */
export function decodeHistoryNdjson(text: string): DecodedHistory {
  if (text.length > MAX_HISTORY_CHARS) {
    throw new StoredJsonError(`el historial tiene más de ${MAX_HISTORY_CHARS} caracteres`);
  }
  const entries: HistoryEntry[] = [];
  let skipped = 0;
  let at = 0;
  // Lines are walked in place: splitting a text of millions of line feeds would build an
  // array as long.
  while (at < text.length) {
    if (text.charCodeAt(at) === 0x0a) {
      at++;
      continue;
    }
    let end = text.indexOf("\n", at);
    if (end < 0) end = text.length;
    let first = at;
    let last = end - 1;
    while (first <= last && isBlank(text.charCodeAt(first))) first++;
    while (last >= first && isBlank(text.charCodeAt(last))) last--;
    if (first <= last) {
      const entry = readLine(text, first, last);
      if (entry) entries.push(entry);
      else skipped++;
    }
    at = end + 1;
  }
  return { entries, skipped };
}

function isBlank(c: number): boolean {
  return c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0b || c === 0x0c || c === 0xfeff;
}

function readLine(text: string, first: number, last: number): HistoryEntry | null {
  if (last - first + 1 < MIN_ENTRY_LENGTH) return null;
  if (text.charCodeAt(first) !== 0x7b || text.charCodeAt(last) !== 0x7d) return null;
  const line = text.slice(first, last + 1);
  if (nestsDeeperThan(line, MAX_JSON_DEPTH)) {
    throw new StoredJsonError(`una línea del historial anida más de ${MAX_JSON_DEPTH} niveles`);
  }
  let value: unknown;
  try {
    value = JSON.parse(line);
  } catch {
    return null;
  }
  if (!isEntry(value)) return null;
  const entry = asWritten(value);
  if (nonFinitePath(entry, "") !== null) {
    throw new StoredJsonError(
      `la entrada ${String(entry.seq)} del historial tiene un número no finito`,
    );
  }
  return entry;
}

function isEntry(value: unknown): value is HistoryEntry {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return typeof record.seq === "number" && Boolean(record.op) && Boolean(record.kind);
}

/** The entry with the keys `encodeNdjson` writes for it, and no others. */
function asWritten(read: HistoryEntry): HistoryEntry {
  const entry: Record<string, unknown> = { seq: read.seq };
  if (Object.hasOwn(read, "at")) entry.at = read.at;
  entry.kind = read.kind;
  if (Object.hasOwn(read, "label")) entry.label = read.label;
  entry.op = read.op;
  if (read.kind === "do") {
    if (typeof read.mergeKey === "string") entry.mergeKey = read.mergeKey;
  } else if (typeof read.ref === "number") {
    entry.ref = read.ref;
  }
  return entry as unknown as HistoryEntry;
}

const utf8 = new TextDecoder("utf-8");

/** `decodeHistoryNdjson` of UTF-8 bytes; too long a history is refused before it is decoded. */
export function decodeHistoryBytes(bytes: Uint8Array): DecodedHistory & { text: string } {
  // A UTF-8 text never decodes to more UTF-16 units than it has bytes.
  if (bytes.length > MAX_HISTORY_CHARS) {
    throw new StoredJsonError(`el historial ocupa más de ${MAX_HISTORY_CHARS} bytes`);
  }
  const text = utf8.decode(bytes);
  return { ...decodeHistoryNdjson(text), text };
}
