// What of the log may be written now, and when the document is due for a snapshot.
import type { IsoTime } from "../model";
import { COALESCE_WINDOW_MS, SNAPSHOT_EVERY } from "./constants";
import type { HistoryEntry, HistoryState } from "./historyEntry";
import { entryCount, lastEntry } from "./historyEntry";
import { msBetween } from "./record";

export function snapshotDue(history: HistoryState, snapshotSeq: number): boolean {
  const newest = lastEntry(history);
  return newest !== undefined && newest.seq - snapshotSeq >= SNAPSHOT_EVERY;
}

/**
 * How many leading entries may be written now. Only the newest entry is ever held back: a
 * keyed "do" entry younger than the coalescing window, which the next edit may still change.
 */
export function flushableCount(history: HistoryState, now: IsoTime): number {
  const count = entryCount(history);
  const newest = lastEntry(history);
  if (newest === undefined) return 0;
  if (isHeldBack(newest, now)) return count - 1;
  return count;
}

/** When the newest entry stops being held back, in epoch milliseconds; null when it is not. */
export function heldBackUntil(history: HistoryState, now: IsoTime): number | null {
  const newest = lastEntry(history);
  if (newest === undefined || !isHeldBack(newest, now)) return null;
  return Date.parse(newest.at) + COALESCE_WINDOW_MS;
}

function isHeldBack(entry: HistoryEntry, now: IsoTime): boolean {
  return (
    entry.kind === "do" &&
    entry.mergeKey !== undefined &&
    msBetween(entry.at, now) < COALESCE_WINDOW_MS
  );
}
