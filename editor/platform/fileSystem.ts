import { BridgeError, answerBytes, type Bridge } from "./bridge";
import { FS } from "./keys";
import { READ_FILES_BOUNDS } from "./permissions";

/** Paths given with this base are relative to the application's local data folder. */
export type BaseDir = "AppLocalData";

export interface PathOptions {
  /** Absent: the path is absolute and must have been granted. */
  baseDir?: BaseDir;
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

/** What one path of `readFiles` gave. */
export type FileRead =
  /** `whole` is false when only the file's first bytes came (the limit was reached). */
  | { kind: "file"; bytes: Uint8Array; whole: boolean }
  | { kind: "missing" }
  /** The message `readFile` would have failed with for this path alone. */
  | { kind: "failed"; message: string };

export interface ReadFilesOptions extends PathOptions {
  /** At most this many bytes of each file. */
  maxBytes?: number;
}

/** A file as `readFileDeflated` gives it. */
export interface DeflatedFile {
  /** The file's length in bytes. */
  size: number;
  /** The file as raw DEFLATE data. */
  deflated: Uint8Array;
}

export interface WriteOptions extends PathOptions {
  append?: boolean;
  /**
   * `data` is raw DEFLATE data, inflated by the host into the file: exactly this many bytes, or
   * the write fails and leaves no file. Not with `append`.
   */
  inflatedSize?: number;
}

/** The shell's file-system service, as far as the editor uses it. */
export interface FileSystem {
  readFile(path: string, options?: PathOptions): Promise<Uint8Array>;
  /** The file deflated by the host, for long text: a fraction of its size crosses over. */
  readFileDeflated?(path: string, options?: PathOptions): Promise<DeflatedFile>;
  /**
   * Several files in as few calls as the host's bounds allow, one result per path in order; a
   * path outside the scope, missing or unreadable fails alone.
   */
  readFiles(paths: readonly string[], options?: ReadFilesOptions): Promise<FileRead[]>;
  /** Creates or replaces the file; with `append`, adds to its end (creating it). */
  writeFile(path: string, data: Uint8Array, options?: WriteOptions): Promise<void>;
  exists(path: string, options?: PathOptions): Promise<boolean>;
  mkdir(path: string, options?: PathOptions & { recursive?: boolean }): Promise<void>;
  readDir(path: string, options?: PathOptions): Promise<DirEntry[]>;
  remove(path: string, options?: PathOptions & { recursive?: boolean }): Promise<void>;
  /** Replaces an existing file at `newPath`. Both paths share `baseDir`. */
  rename(oldPath: string, newPath: string, options?: PathOptions): Promise<void>;
}

function opts(options: object | undefined): Record<string, unknown> {
  return options ? { ...options } : {};
}

const utf8 = new TextDecoder("utf-8", { fatal: true });

function isEntry(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The answer of one read_files call: the files' bytes one after another, then the JSON list of
 * what each path gave, then that list's length in 4 bytes, big-endian.
 */
export function decodeReadFiles(key: string, answer: Uint8Array, count: number): FileRead[] {
  const bad = (why: string) => new BridgeError(key, `respuesta no válida de ${key}: ${why}`);
  if (answer.byteLength < 4) throw bad("falta la lista");
  const view = new DataView(answer.buffer, answer.byteOffset, answer.byteLength);
  const listLength = view.getUint32(answer.byteLength - 4);
  const listStart = answer.byteLength - 4 - listLength;
  if (listStart < 0) throw bad("la lista no cabe");
  let list: unknown;
  try {
    list = JSON.parse(utf8.decode(answer.subarray(listStart, answer.byteLength - 4)));
  } catch {
    throw bad("la lista no es JSON");
  }
  if (!Array.isArray(list) || list.length !== count) throw bad("no hay un resultado por ruta");
  let at = 0;
  const reads = list.map((entry: unknown): FileRead => {
    if (!isEntry(entry)) throw bad("resultado desconocido");
    if (typeof entry.error === "string") return { kind: "failed", message: entry.error };
    if (entry.missing === true) return { kind: "missing" };
    const length = entry.length;
    if (typeof length !== "number" || !Number.isInteger(length) || length < 0) {
      throw bad("resultado desconocido");
    }
    if (at + length > listStart) throw bad("los bytes no caben");
    const bytes = answer.subarray(at, at + length);
    at += length;
    return { kind: "file", bytes, whole: entry.whole === true };
  });
  if (at !== listStart) throw bad("sobran bytes");
  return reads;
}

/**
 * The whole file behind one `readFiles` result: its bytes, read again alone when the batch cut
 * them; null when it is missing. A path that failed throws its own failure.
 */
export async function wholeFile(
  fs: FileSystem,
  path: string,
  read: FileRead,
  options?: PathOptions,
): Promise<Uint8Array | null> {
  if (read.kind === "missing") return null;
  if (read.kind === "failed") throw new BridgeError(FS.readFiles, read.message);
  return read.whole ? read.bytes : fs.readFile(path, options);
}

/** The file-system service over the bridge. */
export class BridgeFileSystem implements FileSystem {
  constructor(private readonly bridge: Bridge) {}

  readFile(path: string, options?: PathOptions): Promise<Uint8Array> {
    return this.bridge.callForBytes(FS.readFile, { path, options: opts(options) });
  }

  async readFileDeflated(path: string, options?: PathOptions): Promise<DeflatedFile> {
    const answer = await this.bridge.callForBytes(FS.readFile, {
      path,
      options: { ...opts(options), deflate: true },
    });
    if (answer.length < 8) throw new BridgeError(FS.readFile, "respuesta comprimida sin longitud");
    const size = new DataView(answer.buffer, answer.byteOffset, 8).getBigUint64(0);
    if (size > BigInt(Number.MAX_SAFE_INTEGER)) {
      throw new BridgeError(FS.readFile, "respuesta comprimida con una longitud imposible");
    }
    return { size: Number(size), deflated: answer.subarray(8) };
  }

  async readFiles(paths: readonly string[], options?: ReadFilesOptions): Promise<FileRead[]> {
    // The host takes a bounded number of paths per call; more go in calls side by side.
    const size = READ_FILES_BOUNDS.paths;
    const calls: Promise<FileRead[]>[] = [];
    for (let start = 0; start < paths.length; start += size) {
      const chunk = paths.slice(start, start + size);
      calls.push(
        this.bridge
          .call(FS.readFiles, { paths: chunk, options: opts(options) })
          .then((answer) =>
            decodeReadFiles(FS.readFiles, answerBytes(FS.readFiles, answer), chunk.length),
          ),
      );
    }
    return (await Promise.all(calls)).flat();
  }

  async writeFile(path: string, data: Uint8Array, options?: WriteOptions): Promise<void> {
    await this.bridge.callWithBytes(FS.writeFile, data, { path, options: opts(options) });
  }

  async exists(path: string, options?: PathOptions): Promise<boolean> {
    return (await this.bridge.call<boolean>(FS.exists, { path, options: opts(options) })) === true;
  }

  async mkdir(path: string, options?: PathOptions & { recursive?: boolean }): Promise<void> {
    await this.bridge.call(FS.mkdir, { path, options: opts(options) });
  }

  readDir(path: string, options?: PathOptions): Promise<DirEntry[]> {
    return this.bridge.call<DirEntry[]>(FS.readDir, { path, options: opts(options) });
  }

  async remove(path: string, options?: PathOptions & { recursive?: boolean }): Promise<void> {
    await this.bridge.call(FS.remove, { path, options: opts(options) });
  }

  async rename(oldPath: string, newPath: string, options?: PathOptions): Promise<void> {
    const base = options?.baseDir;
    await this.bridge.call(FS.rename, {
      oldPath,
      newPath,
      options: base ? { oldPathBaseDir: base, newPathBaseDir: base } : {},
    });
  }
}
