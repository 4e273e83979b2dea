// Bringing a stored snapshot forward with the log entries that follow it.
import type { Operation, Project } from "../model";
import { OPERATION_TYPES, applyOperations } from "../model";
import type { HistoryEntry } from "./historyEntry";

const KNOWN_TYPES = new Set<string>(OPERATION_TYPES);

/**
 * The entries whose operation this version can apply. An entry of an unknown operation
 * type (a newer version, a damaged file) is dropped like an unreadable line, so that one
 * such entry cannot keep a whole project from opening.
 */
export function usableEntries(entries: readonly HistoryEntry[]): HistoryEntry[] {
  return entries.filter((entry) => isKnownOperation(entry.op));
}

function isKnownOperation(op: unknown): op is Operation {
  if (typeof op !== "object" || op === null) return false;
  const { type, ops } = op as { type?: unknown; ops?: unknown };
  if (typeof type !== "string" || !KNOWN_TYPES.has(type)) return false;
  return type !== "batch" || (Array.isArray(ops) && ops.every(isKnownOperation));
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
