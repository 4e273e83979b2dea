// The files of a workspace, by relative path.
export const MANIFEST_PATH = "manifest.json";
export const DOCUMENT_PATH = "document.json";
export const HISTORY_PATH = "history.ndjson";
/** A history written while its file is still being read; ".tmp" keeps it out of listings. */
export const STAGED_HISTORY_PATH = "history.opening.tmp";
export const THUMBNAIL_PATH = "thumbnail.png";
export const ASSETS_FOLDER = "assets/";
export const VERSIONS_FOLDER = "versions/";

// A name taken from a project file or a caller becomes one file inside a workspace folder; a
// name that could climb out of it or name a folder ("../x", "a/b", "C:x") is refused.
const PLAIN_NAME = /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/;

export function assetPath(assetId: string): string {
  return ASSETS_FOLDER + plainName(assetId, "asset");
}

export function previewPath(fileName: string): string {
  return VERSIONS_FOLDER + plainName(fileName, "vista previa");
}

/**
 * Whether a save point's `preview` names a file of "versions/". The manifest may come from a
 * project file, so a path that would read or remove another file is never followed.
 */
export function isPreviewPath(path: unknown): path is string {
  return (
    typeof path === "string" &&
    path.startsWith(VERSIONS_FOLDER) &&
    PLAIN_NAME.test(path.slice(VERSIONS_FOLDER.length))
  );
}

function plainName(name: string, what: string): string {
  if (!PLAIN_NAME.test(name)) {
    throw new Error(`Nombre de archivo de ${what} no válido: ${JSON.stringify(name)}`);
  }
  return name;
}
