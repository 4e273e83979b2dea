export { DirectoryWorkspaceStore, PROJECTS_DIR, TEMP_SUFFIX } from "./directoryWorkspaceStore";
export {
  buildInventory,
  copyKindsOf,
  hasAnyCopy,
  type CopyKind,
  type DriveFileRecordLike,
  type InventoryEntry,
  type InventoryInput,
  type ProjectCopies,
} from "./inventory";
export {
  MAX_RECENTS,
  MAX_STORED_RECENTS,
  dropRecent,
  parseRecents,
  pushRecent,
  recentLocationOf,
  unlinkDriveRecents,
  type RecentEntry,
  type RecentLocation,
} from "./recents";
export { RECENTS_FILE, createRecentsStore, type RecentsStore } from "./recentsStore";
export {
  SUMMARY_READ_BYTES,
  readWorkspaceSummaries,
  readWorkspaceSummary,
  type WorkspaceSummary,
} from "./workspaceSummary";
