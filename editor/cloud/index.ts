// Cloud storage: the Google account, the Drive client, the upload queue with project sync,
// and the Drive screens.
export {
  DriveAccount,
  GoogleAccount,
  createDriveHost,
  type CloudEnv,
  type DriveHost,
  type OAuthClient,
  type SignInCommands,
} from "./account";
export * from "./driveClient";
export {
  DRIVE_STORE_FILE,
  DriveFileMemory,
  DriveStore,
  FOLDER_ID_KEY,
  type DriveFileRecord,
  type DriveSettings,
} from "./driveStore";
export type * from "./driveTypes";
export {
  AuthRequiredError,
  DriveConflictError,
  DriveError,
  DriveOfflineError,
  SignInFailed,
} from "./errors";
export * from "./oauth";
export {
  DEBOUNCE_MS,
  MAX_BACKOFF_MS,
  UploadQueue,
  backoffDelay,
  isRetryable,
  type QueueTimers,
  type SyncStatus,
  type SyncStatusKind,
  type UploadQueueOptions,
} from "./uploadQueue";
export {
  DriveSync,
  conflictCopyName,
  conflictInfo,
  fetchAccountInfo,
  listDriveProjects,
  openDriveProject,
  trashDriveProject,
  type AttachOptions,
  type ConflictChoice,
  type ConflictInfo,
  type DriveListItem,
  type OpenDriveOptions,
} from "./driveSync";
export {
  LONG_OFFLINE_MS,
  badgeForStatus,
  noticeForStatus,
  type NoticeLevel,
  type SyncBadge,
  type SyncNotice,
} from "./notices";
export { CLOUD_SERVICES } from "./services";
export { OAUTH_CLIENT, PLACEHOLDER_OAUTH_CLIENT } from "./settings";
export { desktopCloudEnv, desktopDriveHost, desktopHttpPort } from "./desktop";
export { AccountLabel } from "./screens/AccountLabel";
export { DriveBanner, type DriveBannerProps } from "./screens/DriveBanner";
export { DrivePanel } from "./screens/DrivePanel";
export { DriveProjectList } from "./screens/DriveProjectList";
export { BADGE_LABEL_MS, DriveStatusBadge } from "./screens/DriveStatusBadge";
