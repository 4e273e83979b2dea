/** How long after its `at` the newest "do" entry can still absorb an edit, and is held back. */
export const COALESCE_WINDOW_MS = 700;

/** A snapshot of the document is due once the newest `seq` is this far past the last one. */
export const SNAPSHOT_EVERY = 200;

/** Newest save points whose preview file is kept. */
export const PREVIEWS_KEPT = 20;

/** Project format version written into the manifest of a new project. */
export const SCHEMA_VERSION = 6;
