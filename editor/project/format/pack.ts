import {
  encodeNdjsonBytes,
  nextTask,
  normalizeHistoryBytes,
  normalizeHistoryBytesInSlices,
  pausingEvery,
  SLICE_MS,
} from "../../history";
import { writeZip, writeZipAsync, type ZipInputEntry } from "../zip/zipWriter";
import type { PackInput } from "./bundle";
import {
  ASSETS_PREFIX,
  DOCUMENT_FILE,
  HISTORY_FILE,
  MANIFEST_FILE,
  THUMBNAIL_FILE,
  VERSIONS_PREFIX,
} from "./constants";

export interface PackOptions {
  /** The clock whose local time stamps every entry. */
  now?: () => Date;
}

const encoder = new TextEncoder();

/** The bytes of a ".vantile" archive holding the bundle. */
export function packProject(bundle: PackInput, options: PackOptions = {}): Uint8Array {
  const history =
    bundle.history instanceof Uint8Array
      ? normalizeHistoryBytes(bundle.history, bundle.historyAsWritten)
      : encodeNdjsonBytes(bundle.history);
  return writeZip(archiveEntries(bundle, history), (options.now ?? (() => new Date()))());
}

/**
 * `packProject`, giving the page's thread back about every 80 ms and deflating with the
 * platform's own encoder: what saving and uploading take, for a history of any length.
 */
export async function packProjectAsync(
  bundle: PackInput,
  options: PackOptions = {},
): Promise<Uint8Array> {
  const pause = pausingEvery(SLICE_MS, nextTask);
  const history =
    bundle.history instanceof Uint8Array
      ? await normalizeHistoryBytesInSlices(
          bundle.history,
          nextTask,
          SLICE_MS,
          bundle.historyAsWritten,
        )
      : encodeNdjsonBytes(bundle.history);
  const at = (options.now ?? (() => new Date()))();
  return writeZipAsync(archiveEntries(bundle, history), at, pause);
}

function archiveEntries(bundle: PackInput, history: Uint8Array): ZipInputEntry[] {
  // `storage` is run-time only and never leaves the program.
  const { storage: _storage, ...document } = bundle.document as PackInput["document"] & {
    storage?: unknown;
  };
  const entries: ZipInputEntry[] = [
    {
      name: MANIFEST_FILE,
      data: encoder.encode(JSON.stringify(bundle.manifest, null, 2)),
      deflate: true,
    },
    { name: DOCUMENT_FILE, data: encoder.encode(JSON.stringify(document)), deflate: true },
    { name: HISTORY_FILE, data: history, deflate: true },
  ];
  for (const [id, data] of Object.entries(bundle.assets)) {
    entries.push({ name: ASSETS_PREFIX + id, data, deflate: false });
  }
  if (bundle.thumbnail)
    entries.push({ name: THUMBNAIL_FILE, data: bundle.thumbnail, deflate: false });
  for (const [file, data] of Object.entries(bundle.previews)) {
    entries.push({ name: VERSIONS_PREFIX + file, data, deflate: false });
  }
  return entries;
}
