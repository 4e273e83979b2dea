// Edit history and project session: the append-only log with coalescing, undo and redo, save
// points and snapshots, and the session that writes them into a workspace store.
export { COALESCE_WINDOW_MS, PREVIEWS_KEPT, SCHEMA_VERSION, SNAPSHOT_EVERY } from "./constants";
export type {
  EditOptions,
  EditStep,
  HistoryEntry,
  HistoryKind,
  HistoryState,
  HistoryStep,
  MergeKey,
  UndoRedoStep,
} from "./historyEntry";
export { currentSeqOf, emptyHistory, findEntry, nextSeq, reserveSeq } from "./historyEntry";
export { canCoalesce, changedOverrideIds, mergeIdentity, mergeOperations } from "./mergeIdentity";
export { recordEdit, redoStep, undoStep } from "./record";
export { replayHistory, restoreBatch } from "./replay";
export { flushableCount, snapshotDue } from "./flushRule";
export type { DecodedHistory } from "./ndjson";
export { SLICE_MS, nextTask, pausingEvery } from "./nextTask";
export {
  MAX_HISTORY_CHARS,
  MAX_HISTORY_ENTRIES,
  decodeHistoryBytes,
  decodeHistoryLazily,
  decodeHistoryLazilyInSlices,
  decodeHistoryLines,
  decodeHistoryNdjson,
  encodeNdjson,
  encodeNdjsonBytes,
  normalizeHistoryBytes,
  normalizeHistoryBytesInSlices,
} from "./ndjson";
export { isReadLazily, isUnreadableEntry, isUsableEntry } from "./storedEntry";
export {
  MAX_JSON_DEPTH,
  MAX_JSON_FILE_BYTES,
  StoredJsonError,
  parseStoredJson,
} from "./storedJson";
export type { ProjectManifest, SavePoint, StoredManifest } from "./manifest";
export { encodeManifest } from "./manifest";
export { PREVIEW_MIME_TYPES, extensionOf, previewMimeType } from "./savePoints";
export type {
  PackSource,
  PreviewImage,
  ProjectBundle,
  ProjectPacker,
  StoredDocument,
  VersionPreview,
} from "./projectFiles";
export { withoutStorage } from "./projectFiles";
export type { WorkspaceStore } from "./workspaceStore";
export { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
export type { Clock, Scheduler } from "./clock";
export type {
  SaveVersionOptions,
  SessionOptions,
  WorkspaceCheck,
  WorkspaceParts,
} from "./projectSession";
export { ProjectSession } from "./projectSession";
export { stageInflatedHistory, type HistoryStaging, type StagedHistory } from "./historyLog";
