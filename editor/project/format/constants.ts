// The session writes the manifests, so its format version is the highest this program reads.
export { PREVIEWS_KEPT, SCHEMA_VERSION } from "../../history";
export const PROJECT_EXTENSION = "vantile";
export const MANIFEST_FILE = "manifest.json";
export const DOCUMENT_FILE = "document.json";
export const HISTORY_FILE = "history.ndjson";
export const THUMBNAIL_FILE = "thumbnail.png";
export const ASSETS_PREFIX = "assets/";
export const VERSIONS_PREFIX = "versions/";

// Far above any real project (a cover is a few megabytes), and refused from the sizes a file
// declares, before anything is inflated.
/** The largest image (asset, preview or thumbnail) a project file may hold. */
export const MAX_ASSET_BYTES = 256 * 1024 * 1024;
/** The largest sum of the images of a project file. */
export const MAX_FILES_BYTES = 1024 * 1024 * 1024;
/**
 * The most an image entry may inflate to per byte of its data. Images are compressed already
 * and deflating them again gains little; a ratio beyond this is no image.
 */
export const MAX_IMAGE_INFLATION = 32;
