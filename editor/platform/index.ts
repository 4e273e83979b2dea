export { Bridge, BridgeError, answerBytes } from "./bridge";
export { HostCommands } from "./commands";
export {
  Dialogs,
  type DialogFilter,
  type OpenDialogOptions,
  type SaveDialogOptions,
} from "./dialogs";
export { HOST_EVENTS, HostEvents, type DragDropPayload, type Unlisten } from "./events";
export {
  BridgeFileSystem,
  type BaseDir,
  type DirEntry,
  type FileRead,
  type FileSystem,
  type PathOptions,
  type ReadFilesOptions,
  wholeFile,
} from "./fileSystem";
export { HttpClient, type HttpRequest, type HttpResponse } from "./http";
export { injectedIpc, softwareGl, type InvokeOptions, type VantileIpc } from "./ipc";
export {
  COMMANDS,
  DIALOG,
  EVENT,
  FS,
  HTTP,
  OPENER,
  PROCESS,
  STORE,
  UPDATER,
  WINDOW,
  serviceKey,
} from "./keys";
export { KeyValueStores, type KeyValueFile, type OpenStoreOptions } from "./keyValueStore";
export {
  ALLOWED_SERVICE_KEYS,
  HTTP_SCOPE,
  READ_FILES_BOUNDS,
  httpUrlAllowed,
  openerUrlAllowed,
} from "./permissions";
export { createPlatform, desktopPlatform, type Platform } from "./services";
export { ShellServices, type UpdateEvent, type UpdateHandle } from "./shellServices";
