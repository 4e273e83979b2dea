import type { DirEntry } from "../fileSystem";
import { FileBackendError, parentOf, type FileBackend } from "./fileBackend";

/** A file tree held in memory. The root folder "/" always exists. */
export class MemoryFiles implements FileBackend {
  private readonly files = new Map<string, Uint8Array>();
  private readonly dirs = new Set<string>(["/"]);

  async read(path: string): Promise<Uint8Array | null> {
    const data = this.files.get(path);
    return data ? data.slice() : null;
  }

  async write(path: string, data: Uint8Array, append: boolean): Promise<void> {
    if (this.dirs.has(path)) throw new FileBackendError(`es una carpeta: ${path}`);
    if (!this.dirs.has(parentOf(path)))
      throw new FileBackendError(`no existe la carpeta de ${path}`);
    const old = append ? this.files.get(path) : undefined;
    if (old) {
      const joined = new Uint8Array(old.length + data.length);
      joined.set(old);
      joined.set(data, old.length);
      this.files.set(path, joined);
    } else {
      this.files.set(path, data.slice());
    }
  }

  async kind(path: string): Promise<"file" | "dir" | null> {
    if (this.dirs.has(path)) return "dir";
    return this.files.has(path) ? "file" : null;
  }

  async mkdir(path: string, recursive: boolean): Promise<void> {
    if (this.dirs.has(path)) {
      if (recursive) return;
      throw new FileBackendError(`ya existe: ${path}`);
    }
    if (this.files.has(path)) throw new FileBackendError(`ya existe un archivo: ${path}`);
    const parent = parentOf(path);
    if (!this.dirs.has(parent)) {
      if (!recursive) throw new FileBackendError(`no existe la carpeta de ${path}`);
      await this.mkdir(parent, true);
    }
    this.dirs.add(path);
  }

  async list(path: string): Promise<DirEntry[]> {
    if (!this.dirs.has(path)) throw new FileBackendError(`no existe la carpeta: ${path}`);
    const prefix = path === "/" ? "/" : `${path}/`;
    const direct = (p: string): string | null => {
      if (!p.startsWith(prefix) || p === path) return null;
      const rest = p.slice(prefix.length);
      return rest.includes("/") ? null : rest;
    };
    const out: DirEntry[] = [];
    for (const d of this.dirs) {
      const name = direct(d);
      if (name) out.push({ name, isDirectory: true, isFile: false, isSymlink: false });
    }
    for (const f of this.files.keys()) {
      const name = direct(f);
      if (name) out.push({ name, isDirectory: false, isFile: true, isSymlink: false });
    }
    return out;
  }

  async remove(path: string, recursive: boolean): Promise<void> {
    if (this.files.delete(path)) return;
    if (!this.dirs.has(path)) throw new FileBackendError(`no existe: ${path}`);
    const inside = `${path}/`;
    const children = [...this.files.keys(), ...this.dirs].filter((p) => p.startsWith(inside));
    if (children.length > 0 && !recursive)
      throw new FileBackendError(`la carpeta no está vacía: ${path}`);
    for (const p of children) {
      this.files.delete(p);
      this.dirs.delete(p);
    }
    this.dirs.delete(path);
  }

  async rename(from: string, to: string): Promise<void> {
    const data = this.files.get(from);
    if (!data) throw new FileBackendError(`no existe: ${from}`);
    if (this.dirs.has(to)) throw new FileBackendError(`es una carpeta: ${to}`);
    if (!this.dirs.has(parentOf(to))) throw new FileBackendError(`no existe la carpeta de ${to}`);
    this.files.delete(from);
    this.files.set(to, data);
  }
}
