// Bringing a stored snapshot forward with the log entries that follow it.
import type { Project } from "../model";
import { applyOperations } from "../model";
import type { HistoryEntry } from "./historyEntry";
import { StoredEntry, isUsableEntry } from "./storedEntry";

/**
 * The entries whose operation this version can apply. An entry of an unknown operation
 * type (a newer version, a damaged file) is dropped like an unreadable line, so that one
 * such entry cannot keep a whole project from opening. The snapshot already holds the
 * entries up to `snapshotSeq`: of those read lazily only the ones whose operation is
 * plainly of an unknown type go now, and the rest are judged when first used.
 */
export function usableEntries(
  entries: readonly HistoryEntry[],
  snapshotSeq = -Infinity,
): HistoryEntry[] {
  return entries.filter((entry) =>
    entry.seq <= snapshotSeq && StoredEntry.is(entry)
      ? StoredEntry.mayBeKnown(entry)
      : isUsableEntry(entry),
  );
}

/** The snapshot with the operations of the entries newer than `snapshotSeq` applied in order. */
export function bringForward(
  snapshot: Project,
  entries: readonly HistoryEntry[],
  snapshotSeq: number,
): Project {
  const later = entries.filter((entry) => entry.seq > snapshotSeq).map((entry) => entry.op);
  return later.length === 0 ? snapshot : applyOperations(snapshot, later);
}
