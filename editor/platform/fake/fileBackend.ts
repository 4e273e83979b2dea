import type { DirEntry } from "../fileSystem";

/** Files behind the in-memory bridge, addressed by absolute "/"-separated paths. */
export interface FileBackend {
  /** The bytes, or null when there is no file at the path. */
  read(path: string): Promise<Uint8Array | null>;
  write(path: string, data: Uint8Array, append: boolean): Promise<void>;
  kind(path: string): Promise<"file" | "dir" | null>;
  mkdir(path: string, recursive: boolean): Promise<void>;
  list(path: string): Promise<DirEntry[]>;
  remove(path: string, recursive: boolean): Promise<void>;
  rename(from: string, to: string): Promise<void>;
}

export class FileBackendError extends Error {
  override name = "FileBackendError";
}

export function parentOf(path: string): string {
  const at = path.lastIndexOf("/");
  return at <= 0 ? "/" : path.slice(0, at);
}
