// The in-memory bridge's files kept in a real folder, so the same scope rules run over the
// operating system's file system. For tests and benchmarks under Node only.
import {
  appendFile,
  mkdir,
  readdir,
  readFile,
  rename,
  rm,
  stat,
  writeFile,
} from "node:fs/promises";
import { join } from "node:path";
import type { DirEntry } from "../fileSystem";
import { FileBackendError, type FileBackend } from "./fileBackend";

function failure(err: unknown): never {
  throw new FileBackendError((err as Error).message);
}

export class NodeFiles implements FileBackend {
  constructor(private readonly root: string) {}

  private real(path: string): string {
    return join(this.root, path);
  }

  async read(path: string): Promise<Uint8Array | null> {
    try {
      return new Uint8Array(await readFile(this.real(path)));
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return null;
      return failure(err);
    }
  }

  async write(path: string, data: Uint8Array, append: boolean): Promise<void> {
    await (append ? appendFile : writeFile)(this.real(path), data).catch(failure);
  }

  async kind(path: string): Promise<"file" | "dir" | null> {
    try {
      const s = await stat(this.real(path));
      return s.isDirectory() ? "dir" : "file";
    } catch {
      return null;
    }
  }

  async mkdir(path: string, recursive: boolean): Promise<void> {
    await mkdir(this.real(path), { recursive }).catch(failure);
  }

  async list(path: string): Promise<DirEntry[]> {
    const entries = await readdir(this.real(path), { withFileTypes: true }).catch(failure);
    return entries.map((e) => ({
      name: e.name,
      isDirectory: e.isDirectory(),
      isFile: e.isFile(),
      isSymlink: e.isSymbolicLink(),
    }));
  }

  async remove(path: string, recursive: boolean): Promise<void> {
    await rm(this.real(path), { recursive }).catch(failure);
  }

  async rename(from: string, to: string): Promise<void> {
    await rename(this.real(from), this.real(to)).catch(failure);
  }
}
