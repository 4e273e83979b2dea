import type { Bridge } from "./bridge";
import { FS } from "./keys";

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

/** The shell's file-system service, as far as the editor uses it. */
export interface FileSystem {
  readFile(path: string, options?: PathOptions): Promise<Uint8Array>;
  /** Creates or replaces the file; with `append`, adds to its end (creating it). */
  writeFile(
    path: string,
    data: Uint8Array,
    options?: PathOptions & { append?: boolean },
  ): Promise<void>;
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

/** The file-system service over the bridge. */
export class BridgeFileSystem implements FileSystem {
  constructor(private readonly bridge: Bridge) {}

  readFile(path: string, options?: PathOptions): Promise<Uint8Array> {
    return this.bridge.callForBytes(FS.readFile, { path, options: opts(options) });
  }

  async writeFile(
    path: string,
    data: Uint8Array,
    options?: PathOptions & { append?: boolean },
  ): Promise<void> {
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
