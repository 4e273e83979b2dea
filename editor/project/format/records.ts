// Every record of a document and of each history entry's operation is checked when a file or a
// workspace is read, so that a project that opens always renders and edits.
import type { HistoryEntry } from "../../history";
import {
  RecordShapeError,
  checkDocumentShape,
  checkOperationShape,
  isKnownOperation,
} from "../../model";
import { CorruptFileError } from "./errors";

function corruptFrom(error: unknown, where: string): unknown {
  return error instanceof RecordShapeError
    ? new CorruptFileError(where ? `${where}: ${error.message}` : error.message)
    : error;
}

export function checkDocumentRecords(document: unknown): void {
  try {
    checkDocumentShape(document);
  } catch (error) {
    throw corruptFrom(error, "");
  }
}

/** Entries of operation types this version does not know are left alone; reading drops them. */
export function checkHistoryRecords(entries: readonly HistoryEntry[]): void {
  for (const entry of entries) {
    if (!isKnownOperation(entry.op)) continue;
    try {
      checkOperationShape(entry.op);
    } catch (error) {
      throw corruptFrom(error, `la entrada ${entry.seq} del historial`);
    }
  }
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

/** The save points of a manifest, when it has them, are a list of whole save points. */
export function checkManifestRecords(manifest: Record<string, unknown>): void {
  const points = manifest.savePoints;
  if (points === undefined) return;
  if (!Array.isArray(points)) {
    throw new CorruptFileError(`el campo "savePoints" del manifiesto no es válido`);
  }
  points.forEach((point, i) => {
    if (!isSavePoint(point)) {
      throw new CorruptFileError(`el campo "savePoints[${i}]" del manifiesto no es válido`);
    }
  });
}
