import {
  MAX_JSON_FILE_BYTES,
  StoredJsonError,
  decodeHistoryLines,
  parseStoredJson,
  type HistoryEntry,
  type ProjectManifest,
} from "../../history";
import { readZip, ZipReadError, type ZipLimits } from "../zip/zipReader";
import { MAX_ZIP_ENTRIES } from "../zip/zipWriter";
import { emptyByteMap, type ByteMap, type ProjectBundle, type StoredDocument } from "./bundle";
import {
  ASSETS_PREFIX,
  DOCUMENT_FILE,
  HISTORY_FILE,
  MANIFEST_FILE,
  SCHEMA_VERSION,
  THUMBNAIL_FILE,
  VERSIONS_PREFIX,
} from "./constants";
import { CorruptFileError } from "./errors";
import { isJsonObject } from "./json";
import { migrateDocument, migrateHistoryEntries } from "./migrations";
import { isProjectId } from "./projectId";
import {
  checkDocumentRecords,
  checkHistoryRecords,
  checkManifestRecords,
  withoutStoredLocation,
} from "./records";

export interface UnpackOptions {
  /** Bounds on the declared entry sizes; generous defaults. */
  limits?: ZipLimits;
}

// Non-fatal: a leading byte-order mark is dropped, malformed sequences become U+FFFD.
const utf8 = new TextDecoder("utf-8");

function parseJson(bytes: Uint8Array, file: string): unknown {
  if (bytes.length > MAX_JSON_FILE_BYTES) {
    throw new CorruptFileError(`${file} ocupa más de ${MAX_JSON_FILE_BYTES} bytes`);
  }
  try {
    return parseStoredJson(utf8.decode(bytes), file);
  } catch (error) {
    if (error instanceof StoredJsonError && !/no es JSON válido/.test(error.message)) {
      throw new CorruptFileError(error.message);
    }
    throw new CorruptFileError(`${file} no es JSON válido`);
  }
}

function readHistory(bytes: Uint8Array | undefined): HistoryEntry[] {
  if (!bytes) return [];
  try {
    return decodeHistoryLines(bytes).entries;
  } catch (error) {
    if (error instanceof StoredJsonError) throw new CorruptFileError(error.message);
    throw error;
  }
}

function underPrefix(files: ReadonlyMap<string, Uint8Array>, prefix: string): ByteMap {
  const out = emptyByteMap();
  for (const [name, data] of files) {
    if (name.startsWith(prefix) && name.length > prefix.length)
      out[name.slice(prefix.length)] = data;
  }
  return out;
}

/**
 * Reads a ".vantile" archive: the manifest, the document migrated to the current format and
 * validated, the history with its operations migrated, and the images.
 */
export function unpackProject(bytes: Uint8Array, options: UnpackOptions = {}): ProjectBundle {
  let files: Map<string, Uint8Array>;
  try {
    files = readZip(bytes, options.limits);
  } catch (err) {
    const reason = err instanceof ZipReadError && err.message ? err.message : "desconocido";
    throw new CorruptFileError(`no se pudo abrir el contenedor (${reason})`);
  }

  const manifestBytes = files.get(MANIFEST_FILE);
  if (!manifestBytes) throw new CorruptFileError(`falta ${MANIFEST_FILE}`);
  const manifest = parseJson(manifestBytes, MANIFEST_FILE);
  if (!isJsonObject(manifest) || typeof manifest.schemaVersion !== "number") {
    throw new CorruptFileError(`${MANIFEST_FILE} sin schemaVersion`);
  }
  const version = manifest.schemaVersion;

  const documentBytes = files.get(DOCUMENT_FILE);
  if (!documentBytes) throw new CorruptFileError(`falta ${DOCUMENT_FILE}`);
  const parsed = parseJson(documentBytes, DOCUMENT_FILE);
  const document = migrateDocument(
    isJsonObject(parsed) ? withoutStoredLocation(parsed) : parsed,
    version,
  );

  // The identifier names the workspace folder the project is opened into.
  if (!isProjectId(manifest.projectId)) {
    throw new CorruptFileError(`el campo "projectId" del manifiesto falta o no es válido`);
  }
  if (manifest.projectId !== document.id) {
    throw new CorruptFileError(
      `el manifiesto es del proyecto ${manifest.projectId} y el documento del ${String(document.id)}`,
    );
  }

  const history = migrateHistoryEntries<HistoryEntry>(
    readHistory(files.get(HISTORY_FILE)),
    version,
  );
  checkManifestRecords(manifest);
  checkDocumentRecords(document);
  checkHistoryRecords(history);

  const assets = underPrefix(files, ASSETS_PREFIX);
  const previews = underPrefix(files, VERSIONS_PREFIX);
  const thumbnail = files.get(THUMBNAIL_FILE) ?? null;
  // What opens must save again: packing writes the three text entries and these.
  const written =
    3 + Object.keys(assets).length + Object.keys(previews).length + (thumbnail ? 1 : 0);
  if (written > MAX_ZIP_ENTRIES) {
    throw new CorruptFileError(`tiene ${written} entradas y un ZIP admite ${MAX_ZIP_ENTRIES}`);
  }

  return {
    manifest: { ...manifest, schemaVersion: SCHEMA_VERSION } as unknown as ProjectManifest,
    document: document as unknown as StoredDocument,
    history,
    assets,
    thumbnail,
    previews,
  };
}
