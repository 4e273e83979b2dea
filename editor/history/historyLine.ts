// One line of "history.ndjson" read whole: parsed, bounded, and cut to the keys the writer writes.
import type { HistoryEntry } from "./historyEntry";
import {
  MAX_JSON_DEPTH,
  StoredJsonError,
  flawOf,
  nestsDeeperThan,
  nonFinitePath,
} from "./storedJson";

// The shortest line that can hold an entry: {"seq":0,"op":0,"kind":0}. Shorter lines, and
// lines that are not braced, are dropped without being parsed.
export const MIN_ENTRY_LENGTH = 25;

/**
 * The entry of the line `text[first..last]`, or null when it is not one. A line that is JSON
 * but nests too deep or holds a number that is not finite throws `StoredJsonError`.
 */
export function readLine(text: string, first: number, last: number): HistoryEntry | null {
  if (last - first + 1 < MIN_ENTRY_LENGTH) return null;
  if (text.charCodeAt(first) !== 0x7b || text.charCodeAt(last) !== 0x7d) return null;
  const line = first === 0 && last === text.length - 1 ? text : text.slice(first, last + 1);
  // JSON.parse copes with any depth, and the walk after it bounds what runs on its result; but
  // parsing builds every level, so a line long enough to build many is measured first.
  if (line.length > PARSED_UNMEASURED && nestsDeeperThan(line, MAX_JSON_DEPTH)) throw tooDeep();
  let value: unknown;
  try {
    value = JSON.parse(line);
  } catch {
    return null;
  }
  const flaw = flawOf(value, MAX_JSON_DEPTH);
  if (flaw === "deep") throw tooDeep();
  if (!isEntry(value)) return null;
  // Most lines hold just what the writer writes: then the parsed value is the entry.
  const written = isAsWritten(value);
  const entry = written ? value : asWritten(value);
  if (written ? flaw === "nonFinite" : nonFinitePath(entry, "") !== null) {
    throw new StoredJsonError(
      `la entrada ${String(entry.seq)} del historial tiene un número no finito`,
    );
  }
  return entry;
}

// At most some tens of thousands of levels, a megabyte or two, before the walk refuses them.
const PARSED_UNMEASURED = 64 * 1024;

const tooDeep = () =>
  new StoredJsonError(`una línea del historial anida más de ${MAX_JSON_DEPTH} niveles`);

const WRITTEN_KEYS = ["seq", "at", "kind", "label", "op"];

/** Whether the value has the keys `asWritten` keeps, in its order, and texts where it wants them. */
function isAsWritten(read: HistoryEntry): boolean {
  let i = 0;
  for (const key in read) {
    if (i < WRITTEN_KEYS.length) {
      if (key !== WRITTEN_KEYS[i]) return false;
    } else if (i > WRITTEN_KEYS.length) {
      return false;
    } else if (
      read.kind === "do"
        ? key !== "mergeKey" || typeof read.mergeKey !== "string"
        : key !== "ref" || typeof read.ref !== "number"
    ) {
      return false;
    }
    i++;
  }
  return i >= WRITTEN_KEYS.length && typeof read.at === "string" && typeof read.label === "string";
}

function isEntry(value: unknown): value is HistoryEntry {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return typeof record.seq === "number" && Boolean(record.op) && Boolean(record.kind);
}

/**
 * The entry with the keys `encodeNdjson` writes for it, and no others. Its time and label are
 * shown as text, so they are text whatever the line held.
 */
function asWritten(read: HistoryEntry): HistoryEntry {
  const entry: Record<string, unknown> = { seq: read.seq };
  entry.at = asText(read.at);
  entry.kind = read.kind;
  entry.label = asText(read.label);
  entry.op = read.op;
  if (read.kind === "do") {
    if (typeof read.mergeKey === "string") entry.mergeKey = read.mergeKey;
  } else if (typeof read.ref === "number") {
    entry.ref = read.ref;
  }
  return entry as unknown as HistoryEntry;
}

function asText(value: unknown): string {
  if (typeof value === "string") return value;
  if (value === undefined || value === null) return "";
  // Depth is bounded already; an object reads as its JSON text.
  return typeof value === "object" ? JSON.stringify(value) : String(value);
}
