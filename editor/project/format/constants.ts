// The session writes the manifests, so its format version is the highest this program reads.
export { PREVIEWS_KEPT, SCHEMA_VERSION } from "../../history";
export const PROJECT_EXTENSION = "vantile";
export const MANIFEST_FILE = "manifest.json";
export const DOCUMENT_FILE = "document.json";
export const HISTORY_FILE = "history.ndjson";
export const THUMBNAIL_FILE = "thumbnail.png";
export const ASSETS_PREFIX = "assets/";
export const VERSIONS_PREFIX = "versions/";
