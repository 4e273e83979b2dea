/** Format version written into every manifest; the highest version this program reads. */
export const SCHEMA_VERSION = 6;
export const PROJECT_EXTENSION = "vantile";
export const MANIFEST_FILE = "manifest.json";
export const DOCUMENT_FILE = "document.json";
export const HISTORY_FILE = "history.ndjson";
export const THUMBNAIL_FILE = "thumbnail.png";
export const ASSETS_PREFIX = "assets/";
export const VERSIONS_PREFIX = "versions/";
/** Newest save points whose preview image is kept. */
export const PREVIEWS_KEPT = 20;
