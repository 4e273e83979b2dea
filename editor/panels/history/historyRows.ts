import { isUnreadableEntry, type HistoryEntry, type SavePoint } from "../../history";

/** The text of one entry: undo and redo entries say which step they took back or again. */
export function historyEntryText(entry: Pick<HistoryEntry, "kind" | "label">): string {
  if (entry.kind === "undo") return `Deshacer: ${entry.label}`;
  if (entry.kind === "redo") return `Rehacer: ${entry.label}`;
  return entry.label;
}

export type HistoryRow =
  { kind: "entry"; entry: HistoryEntry } | { kind: "point"; entry: HistoryEntry; point: SavePoint };

/**
 * The newest `limit` entries, newest first; an entry marked by a save point shows the save point
 * instead. An entry whose line turns out unreadable when it comes to be shown is left out.
 */
export function historyRows(
  entries: readonly HistoryEntry[],
  savePoints: readonly SavePoint[],
  limit = Infinity,
): HistoryRow[] {
  const points = new Map<number, SavePoint>();
  for (const point of savePoints) points.set(point.seq, point);
  const rows: HistoryRow[] = [];
  const stop = Math.max(0, entries.length - limit);
  for (let i = entries.length - 1; i >= stop; i--) {
    const entry = entries[i];
    if (isUnreadableEntry(entry)) continue;
    const point = points.get(entry.seq);
    rows.push(point ? { kind: "point", entry, point } : { kind: "entry", entry });
  }
  return rows;
}
