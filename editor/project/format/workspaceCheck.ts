// A workspace's files are read back with the same checks as a project file: a document or
// manifest damaged by a crash of another program, a full disk or a hand edit reopens as
// `CorruptFileError`, never as a half-typed project that fails later.
import type { HistoryEntry, WorkspaceCheck, WorkspaceParts } from "../../history";
import { SCHEMA_VERSION } from "./constants";
import { CorruptFileError } from "./errors";
import { historyChanges, migrateDocument, migrateHistoryEntries } from "./migrations";
import { isProjectId } from "./projectId";
import {
  checkDocumentRecords,
  checkedHistoryRecords,
  checkedManifestRecords,
  withoutStoredLocation,
} from "./records";
import type { StoredDocument } from "./bundle";

function check(parts: WorkspaceParts): WorkspaceParts {
  const { manifest } = parts;
  const version = manifest.schemaVersion;
  if (typeof version !== "number") throw new CorruptFileError("manifest.json sin schemaVersion");
  const document = migrateDocument(
    withoutStoredLocation(parts.document as unknown as Record<string, unknown>),
    version,
  );
  if (!isProjectId(manifest.projectId)) {
    throw new CorruptFileError(`el campo "projectId" del manifiesto falta o no es válido`);
  }
  if (manifest.projectId !== document.id) {
    throw new CorruptFileError(
      `el manifiesto es del proyecto ${manifest.projectId} y el documento del ${String(document.id)}`,
    );
  }
  checkDocumentRecords(document);
  // Entries read lazily that the snapshot holds are checked when used, as in a file.
  const entries =
    historyChanges(version) === 0
      ? checkedHistoryRecords(parts.entries, manifest.snapshotSeq)
      : checkedHistoryRecords(migrateHistoryEntries<HistoryEntry>(parts.entries, version));
  return {
    manifest: { ...checkedManifestRecords(manifest), schemaVersion: SCHEMA_VERSION },
    document: document as unknown as StoredDocument,
    entries,
  };
}

/** The check the session runs on reopening a workspace of this program's folder store. */
export const workspaceCheck: WorkspaceCheck = {
  check,
  unreadable: (error) => new CorruptFileError(error.message),
};
