/**
 * The byte store of one project's workspace. Paths are relative, "/" between folder and
 * file. Every operation is asynchronous and fails with the store's own error.
 *
 * - `read`: the file's bytes, or null when there is no such file (never a failure).
 * - `write`: replaces the file with exactly these bytes, creating it and its folders.
 * - `append`: adds the bytes at the end, creating the file and its folders when missing.
 * - `rename`: moves the file to another path in one step, replacing what is there and creating
 *   its folders; fails when there is no such file.
 * - `remove`: deletes the file; a missing file is no failure.
 * - `list`: the files directly inside the folder the prefix names up to its last "/" whose
 *   path begins with the prefix, as full relative paths, sorted ascending; [] for an empty or
 *   missing folder.
 * - `destroy`: deletes the whole workspace; a missing workspace is no failure.
 * - `readText`, in a store that has it: `read`, for a file of text, which the store may carry
 *   compressed from where it is kept.
 * - `writeInflated`, in a store that has it: replaces the file with what raw DEFLATE data
 *   inflate to, exactly `size` bytes, the inflating done where the bytes are stored; fails,
 *   leaving no file at the path, when they inflate to anything else. Not through a temporary
 *   file: for a file renamed into place once whole.
 */
export interface WorkspaceStore {
  read(path: string): Promise<Uint8Array | null>;
  readText?(path: string): Promise<Uint8Array | null>;
  write(path: string, bytes: Uint8Array): Promise<void>;
  append(path: string, bytes: Uint8Array): Promise<void>;
  rename(from: string, to: string): Promise<void>;
  remove(path: string): Promise<void>;
  list(prefix: string): Promise<string[]>;
  destroy(): Promise<void>;
  writeInflated?(path: string, deflated: Uint8Array, size: number): Promise<void>;
}
