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
export {
  DRIVE_FILE_DELETED_REASON,
  INITIAL_SESSION_STATE,
  NOT_SIGNED_IN_REASON,
  SessionController,
  THUMBNAIL_DELAY_MS,
  UNDECODABLE_IMAGE,
  type SessionControllerOptions,
} from "./controller";
export type {
  CoverImport,
  CoverStyle,
  EditingHelpers,
  ExportHelpers,
  ImportHelpers,
  RgbColor,
  TemplateLike,
} from "./deps";
export {
  defaultSavePointLabel,
  imageNameFromPath,
  mimeTypeForPath,
  presetOptions,
  styleFromBackground,
} from "./helpers";
export { useSessionController } from "./useSessionController";
