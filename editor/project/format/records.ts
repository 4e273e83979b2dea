// Every record of a document and of each history entry's operation is checked when a file or a
// workspace is read, so that a project that opens always renders and edits.
import { isReadLazily, isUnreadableEntry, type HistoryEntry } from "../../history";
import {
  RecordShapeError,
  checkDocumentShape,
  checkOperationShape,
  isKnownOperation,
} from "../../model";
import { CorruptFileError } from "./errors";

export function checkDocumentRecords(document: unknown): void {
  try {
    checkDocumentShape(document);
  } catch (error) {
    throw error instanceof RecordShapeError ? new CorruptFileError(error.message) : error;
  }
}

/**
 * The entries whose operation passes the check. One whose operation is damaged is dropped as
 * an unreadable line is, so that one bad undo step cannot keep a project from opening; entries
 * of operation types this version does not know are left for the session to drop. Entries read
 * lazily that the snapshot holds (`seq` up to `snapshotSeq`) are left to be checked when used.
 */
export function checkedHistoryRecords(
  entries: readonly HistoryEntry[],
  snapshotSeq = -Infinity,
): HistoryEntry[] {
  const kept: HistoryEntry[] = [];
  for (const entry of entries) {
    if (isReadLazily(entry)) {
      // Reading its operation checks it.
      if (entry.seq <= snapshotSeq || !isUnreadableEntry(entry)) kept.push(entry);
      continue;
    }
    if (isKnownOperation(entry.op)) {
      try {
        checkOperationShape(entry.op);
      } catch (error) {
        if (error instanceof RecordShapeError) continue;
        throw error;
      }
    }
    kept.push(entry);
  }
  return kept;
}

/** The document without a `storage` key: where a project lives is never taken from a file. */
export function withoutStoredLocation<T extends Record<string, unknown>>(document: T): T {
  if (!Object.hasOwn(document, "storage")) return document;
  const { storage: _storage, ...rest } = document;
  return rest as T;
}

function isSavePoint(value: unknown): boolean {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const p = value as Record<string, unknown>;
  return (
    typeof p.id === "string" &&
    typeof p.label === "string" &&
    typeof p.at === "string" &&
    typeof p.seq === "number" &&
    (p.preview === undefined || typeof p.preview === "string")
  );
}

/**
 * The manifest with only its whole save points: one that is damaged is dropped as an
 * unreadable history line is, and a `savePoints` that is not a list reads as none.
 */
export function checkedManifestRecords<T extends Record<string, unknown>>(manifest: T): T {
  const points = manifest.savePoints;
  if (points === undefined) return manifest;
  if (Array.isArray(points) && points.every(isSavePoint)) return manifest;
  return { ...manifest, savePoints: Array.isArray(points) ? points.filter(isSavePoint) : [] };
}
