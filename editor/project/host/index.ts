export { APP_VERSION } from "./appVersion";
export { fetchCoverBytes } from "./coverDownload";
export { decodeCoverWith, decodeWith } from "./decoding";
export { createFetchJson, fetchJson, type FetchJson } from "./fetchJson";
export {
  DesktopHost,
  PREVIEW_LONG_SIDE,
  THUMBNAIL_LONG_SIDE,
  type DesktopHostOptions,
  type HostRenderers,
} from "./desktopHost";
export {
  EXPORT_FOLDER_TITLE,
  exportToFolder,
  type ExportPlanShape,
  type ExportProgressLike,
  type ExportResult,
  type ExportToFolderOptions,
  type ExportTools,
  type FrameSourceShape,
  type GifEncoder,
  type GifFrameShape,
} from "./exportToFolder";
export {
  ImageTooLargeError,
  MAX_IMAGE_PIXELS,
  MAX_IMAGE_SIDE,
  readImageSize,
  type ImageSize,
} from "./imageSize";
export { IMAGE_FILE_EXTENSIONS, IMAGE_FILE_FILTER, PROJECT_FILE_FILTER } from "./fileFilters";
export type {
  CoverImportPort,
  CoverPixels,
  DecodedImage,
  DriveHost,
  PlatformHost,
  VersionPreview,
} from "./platformHost";
export {
  deleteProjectFile,
  readImageFile,
  readProjectFile,
  writeProjectFile,
  type FileAccess,
} from "./projectFiles";
