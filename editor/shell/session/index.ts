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
export { SessionController, type SessionControllerOptions } from "./controller";
export { DRIVE_FILE_DELETED_REASON } from "./driveFlows";
export { NOT_SIGNED_IN_REASON } from "./driveBinding";
export { UNDECODABLE_IMAGE } from "./images";
export { INITIAL_SESSION_STATE } from "./state";
export { THUMBNAIL_DELAY_MS } from "./thumbnailTimer";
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
