import { encodeNdjsonBytes, normalizeHistoryBytes } from "../../history";
import { writeZip, type ZipInputEntry } from "../zip/zipWriter";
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
    {
      name: HISTORY_FILE,
      data:
        bundle.history instanceof Uint8Array
          ? normalizeHistoryBytes(bundle.history)
          : encodeNdjsonBytes(bundle.history),
      deflate: true,
    },
  ];
  for (const [id, data] of Object.entries(bundle.assets)) {
    entries.push({ name: ASSETS_PREFIX + id, data, deflate: false });
  }
  if (bundle.thumbnail)
    entries.push({ name: THUMBNAIL_FILE, data: bundle.thumbnail, deflate: false });
  for (const [file, data] of Object.entries(bundle.previews)) {
    entries.push({ name: VERSIONS_PREFIX + file, data, deflate: false });
  }
  return writeZip(entries, (options.now ?? (() => new Date()))());
}
