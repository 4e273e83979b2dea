// "history.ndjson": one compact JSON entry per line, keys in a fixed order, and a reader that
// keeps every line it can use and never fails.
import type { HistoryEntry } from "./historyEntry";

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

export function decodeHistoryNdjson(text: string): DecodedHistory {
  const entries: HistoryEntry[] = [];
  let skipped = 0;
  for (const part of text.split("\n")) {
    const line = part.trim();
    if (line === "") continue;
    const value = parseOrUndefined(line);
    if (isEntry(value)) entries.push(value);
    else skipped++;
  }
  return { entries, skipped };
}

function parseOrUndefined(line: string): unknown {
  try {
    return JSON.parse(line);
  } catch {
    return undefined;
  }
}

function isEntry(value: unknown): value is HistoryEntry {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return typeof record.seq === "number" && Boolean(record.op) && Boolean(record.kind);
}
