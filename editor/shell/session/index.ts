export type { CopySelection, DriveSessionApi, DropPoint, SessionApi, SessionState } from "./types";
export type {
  CloudServices,
  ConflictChoice,
  DriveAccountInfo,
  DriveFileMemoryLike,
  DriveListItem,
  ExportRequest,
  SearchResult,
  SyncNotice,
  SyncStatus,
  SyncStatusKind,
  UploadBinding,
} from "./ports";
export { SessionProvider, useSession } from "./context";
