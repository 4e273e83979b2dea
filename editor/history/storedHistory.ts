// Bringing a stored snapshot forward with the log entries that follow it.
import type { Project } from "../model";
import { applyOperations, isKnownOperation } from "../model";
import type { HistoryEntry } from "./historyEntry";

/**
 * The entries whose operation this version can apply. An entry of an unknown operation
 * type (a newer version, a damaged file) is dropped like an unreadable line, so that one
 * such entry cannot keep a whole project from opening.
 */
export function usableEntries(entries: readonly HistoryEntry[]): HistoryEntry[] {
  return entries.filter((entry) => isKnownOperation(entry.op));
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
