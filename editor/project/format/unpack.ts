import {
  MAX_HISTORY_CHARS,
  MAX_JSON_FILE_BYTES,
  SLICE_MS,
  StoredJsonError,
  decodeHistoryLazily,
  decodeHistoryLazilyInSlices,
  decodeHistoryLines,
  nextTask,
  parseStoredJson,
  pausingEvery,
  type HistoryEntry,
  type HistoryStaging,
  type ProjectManifest,
  type StagedHistory,
} from "../../history";
import { openZip, ZipReadError, type ZipArchive, type ZipLimits } from "../zip/zipReader";
import { MAX_ZIP_ENTRIES } from "../zip/zipWriter";
import { emptyByteMap, type ByteMap, type ProjectBundle, type StoredDocument } from "./bundle";
import {
  ASSETS_PREFIX,
  DOCUMENT_FILE,
  HISTORY_FILE,
  MANIFEST_FILE,
  MAX_ASSET_BYTES,
  MAX_FILES_BYTES,
  MAX_IMAGE_INFLATION,
  SCHEMA_VERSION,
  THUMBNAIL_FILE,
  VERSIONS_PREFIX,
} from "./constants";
import { CorruptFileError } from "./errors";
import { isJsonObject } from "./json";
import { historyChanges, migrateDocument, migrateHistoryEntries } from "./migrations";
import { isProjectId } from "./projectId";
import {
  checkDocumentRecords,
  checkedHistoryRecords,
  checkedManifestRecords,
  withoutStoredLocation,
} from "./records";

export interface UnpackOptions {
  /** Bounds on the declared entry sizes; generous defaults. */
  limits?: ZipLimits;
  /**
   * Told of a current file's deflated history once its manifest and document are accepted,
   * before the history is inflated here: `deflated` inflate to `size` bytes, the bundle's
   * `historyLines` if the file is accepted. Only when unpacking async.
   */
  historyFound?: (projectId: string, deflated: Uint8Array, size: number) => void;
}

// Non-fatal: a leading byte-order mark is dropped, malformed sequences become U+FFFD.
const utf8 = new TextDecoder("utf-8");

function containerError(err: unknown): CorruptFileError {
  const reason = err instanceof ZipReadError && err.message ? err.message : "desconocido";
  return new CorruptFileError(`no se pudo abrir el contenedor (${reason})`);
}

/** An entry's bytes; a damaged one fails as the container does. */
function entryBytes(zip: ZipArchive, name: string): Uint8Array {
  try {
    return zip.read(name);
  } catch (err) {
    throw containerError(err);
  }
}

function parseJson(bytes: Uint8Array, file: string): unknown {
  try {
    return parseStoredJson(utf8.decode(bytes), file);
  } catch (error) {
    if (error instanceof StoredJsonError && !/no es JSON válido/.test(error.message)) {
      throw new CorruptFileError(error.message);
    }
    throw new CorruptFileError(`${file} no es JSON válido`);
  }
}

/**
 * The history's entries. Lines of the current format are read `lazily`: each operation is
 * read and checked on first use, which is what lets a long history open quickly.
 */
function readHistory(bytes: Uint8Array | null, lazily: boolean): HistoryEntry[] {
  if (!bytes) return [];
  try {
    return (lazily ? decodeHistoryLazily(bytes) : decodeHistoryLines(bytes)).entries;
  } catch (error) {
    throw historyFailure(error);
  }
}

/** `readHistory` of a current file's history, giving the page's thread back as it goes. */
async function readHistoryInSlices(bytes: Uint8Array): Promise<HistoryEntry[]> {
  try {
    return (await decodeHistoryLazilyInSlices(bytes, nextTask, SLICE_MS)).entries;
  } catch (error) {
    throw historyFailure(error);
  }
}

/** A failure of reading the history, as the file's own. */
const historyFailure = (error: unknown): unknown =>
  error instanceof StoredJsonError ? new CorruptFileError(error.message) : error;

/** The newest entry the document holds, as the session will read it from the manifest. */
const snapshotSeqOf = (manifest: Record<string, unknown>): number =>
  typeof manifest.snapshotSeq === "number" ? manifest.snapshotSeq : 0;

const isFileEntry = (name: string): boolean =>
  name === THUMBNAIL_FILE ||
  (name.startsWith(ASSETS_PREFIX) && name.length > ASSETS_PREFIX.length) ||
  (name.startsWith(VERSIONS_PREFIX) && name.length > VERSIONS_PREFIX.length);

/**
 * Every bound a file is held to, from the sizes its directory declares: nothing has been
 * inflated yet, so a file refused here costs only the reading of its directory.
 */
function checkDeclaredSizes(zip: ZipArchive): void {
  const refuse = (detail: string) => {
    throw new CorruptFileError(detail);
  };
  let files = 0;
  let filesBytes = 0;
  for (const { name, size, method, compressedSize } of zip.entries) {
    if (name === MANIFEST_FILE || name === DOCUMENT_FILE) {
      if (size > MAX_JSON_FILE_BYTES) refuse(`${name} ocupa más de ${MAX_JSON_FILE_BYTES} bytes`);
    } else if (name === HISTORY_FILE) {
      if (size > MAX_HISTORY_CHARS) refuse(`el historial ocupa más de ${MAX_HISTORY_CHARS} bytes`);
    } else if (isFileEntry(name)) {
      if (size > MAX_ASSET_BYTES) {
        refuse(`${name} ocupa ${size} bytes y una imagen admite ${MAX_ASSET_BYTES}`);
      }
      if (method === 8 && size > compressedSize * MAX_IMAGE_INFLATION + 1024) {
        refuse(`${name} declara ${size} bytes en ${compressedSize}: no es una imagen`);
      }
      files++;
      filesBytes += size;
    }
  }
  if (filesBytes > MAX_FILES_BYTES) {
    refuse(`las imágenes ocupan ${filesBytes} bytes y un proyecto admite ${MAX_FILES_BYTES}`);
  }
  // What opens must save again: packing writes the three text entries and these.
  if (3 + files > MAX_ZIP_ENTRIES) {
    refuse(`tiene ${3 + files} entradas y un ZIP admite ${MAX_ZIP_ENTRIES}`);
  }
}

/**
 * The images under `prefix`. Stored ones are views into the file; a deflated one (never
 * written by this program) is checked now and inflated again each time it is read, so that
 * images nobody holds cost no memory.
 */
function filesUnder(zip: ZipArchive, prefix: string): ByteMap {
  const out = emptyByteMap();
  for (const { name, method } of zip.entries) {
    if (!name.startsWith(prefix) || name.length <= prefix.length) continue;
    const key = name.slice(prefix.length);
    if (method === 0) {
      out[key] = entryBytes(zip, name);
      continue;
    }
    try {
      zip.verify(name);
    } catch (err) {
      throw containerError(err);
    }
    Object.defineProperty(out, key, {
      enumerable: true,
      configurable: true,
      get: () => entryBytes(zip, name),
    });
  }
  return out;
}

/** What is read of a file before its history: the container, the manifest and the document. */
interface Head {
  readonly zip: ZipArchive;
  readonly version: number;
  readonly projectId: string;
  /** Written in this version's history format: its lines are read lazily and kept as they are. */
  readonly current: boolean;
  readonly document: ReturnType<typeof migrateDocument>;
  readonly manifest: ReturnType<typeof checkedManifestRecords>;
}

/**
 * Reads a ".vantile" archive: the manifest, the document migrated to the current format and
 * validated, the history with its operations migrated, and the images. Every bound is checked
 * on the declared sizes first, and the manifest and the document are read and checked before
 * the history and the images are inflated.
 */
export function unpackProject(bytes: Uint8Array, options: UnpackOptions = {}): ProjectBundle {
  const head = readHead(bytes, options);
  const historyBytes = head.zip.get(HISTORY_FILE) ? entryBytes(head.zip, HISTORY_FILE) : null;
  return readRest(head, historyBytes, readHistory(historyBytes, head.current));
}

/**
 * `unpackProject`, with the history inflated by the platform's own decoder where there is one,
 * and the page's thread given back about every 80 ms while the history is inflated and read:
 * what opening a file in the program takes.
 */
export async function unpackProjectAsync(
  bytes: Uint8Array,
  options: UnpackOptions = {},
): Promise<ProjectBundle> {
  const head = readHead(bytes, options);
  // Only a current file's lines are kept as they are, so only they are told of.
  const found = head.current ? options.historyFound : undefined;
  let history: Uint8Array | null = null;
  const entry = head.zip.get(HISTORY_FILE);
  if (entry) {
    try {
      const deflated = found && head.zip.deflated(HISTORY_FILE);
      if (found && deflated) found(head.projectId, deflated, entry.size);
      history = await head.zip.readAsync(HISTORY_FILE, pausingEvery(SLICE_MS, nextTask));
    } catch (err) {
      throw containerError(err);
    }
  }
  const read =
    history && head.current
      ? await readHistoryInSlices(history)
      : readHistory(history, head.current);
  return readRest(head, history, read);
}

/**
 * `unpackProjectAsync`, with the history staged into its workspace by `staging`, when given,
 * while the file is read; a refused file leaves nothing staged.
 */
export async function unpackStaged(
  bytes: Uint8Array,
  staging?: HistoryStaging,
): Promise<{ bundle: ProjectBundle; staged: StagedHistory | undefined }> {
  if (!staging) return { bundle: await unpackProjectAsync(bytes), staged: undefined };
  let bundle: ProjectBundle;
  try {
    bundle = await unpackProjectAsync(bytes, { historyFound: staging.found });
  } catch (error) {
    await staging.discard();
    throw error;
  }
  return { bundle, staged: await staging.stagedAs(bundle.historyLines) };
}

function readHead(bytes: Uint8Array, options: UnpackOptions): Head {
  let zip: ZipArchive;
  try {
    zip = openZip(bytes, options.limits);
  } catch (err) {
    throw containerError(err);
  }

  if (!zip.get(MANIFEST_FILE)) throw new CorruptFileError(`falta ${MANIFEST_FILE}`);
  checkDeclaredSizes(zip);
  const manifest = parseJson(entryBytes(zip, MANIFEST_FILE), MANIFEST_FILE);
  if (!isJsonObject(manifest) || typeof manifest.schemaVersion !== "number") {
    throw new CorruptFileError(`${MANIFEST_FILE} sin schemaVersion`);
  }
  const version = manifest.schemaVersion;

  if (!zip.get(DOCUMENT_FILE)) throw new CorruptFileError(`falta ${DOCUMENT_FILE}`);
  const parsed = parseJson(entryBytes(zip, DOCUMENT_FILE), DOCUMENT_FILE);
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
  checkDocumentRecords(document);
  return {
    zip,
    version,
    projectId: manifest.projectId,
    current: historyChanges(version) === 0,
    document,
    manifest: checkedManifestRecords(manifest),
  };
}

/** The rest of a file, once its history bytes are inflated and their entries `read`. */
function readRest(
  head: Head,
  historyBytes: Uint8Array | null,
  read: HistoryEntry[],
): ProjectBundle {
  const { zip, version, current, document, manifest: readManifest } = head;
  // Older files have their operations migrated, which reads every one of them now.
  const history = current
    ? checkedHistoryRecords(read, snapshotSeqOf(readManifest))
    : checkedHistoryRecords(migrateHistoryEntries<HistoryEntry>(read, version));

  const assets = filesUnder(zip, ASSETS_PREFIX);
  const previews = filesUnder(zip, VERSIONS_PREFIX);
  const thumbnail = zip.get(THUMBNAIL_FILE) ? entryBytes(zip, THUMBNAIL_FILE) : null;

  return {
    manifest: { ...readManifest, schemaVersion: SCHEMA_VERSION } as unknown as ProjectManifest,
    document: document as unknown as StoredDocument,
    history,
    // Lines that read as `history` itself can go into the workspace as they are.
    ...(historyBytes && current ? { historyLines: historyBytes } : {}),
    assets,
    thumbnail,
    previews,
  };
}
