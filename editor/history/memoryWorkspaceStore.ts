// A workspace held in memory: for tests, benchmarks and projects that need no disk.
import type { WorkspaceStore } from "./workspaceStore";

export class MemoryWorkspaceStore implements WorkspaceStore {
  // Appended bytes are kept as chunks and joined on reading, so a growing log costs one copy
  // per append instead of one of the whole file.
  private readonly files = new Map<string, Uint8Array[]>();

  async read(path: string): Promise<Uint8Array | null> {
    const chunks = this.files.get(path);
    if (chunks === undefined) return null;
    const joined = join(chunks);
    this.files.set(path, [joined]);
    return joined.slice();
  }

  async write(path: string, bytes: Uint8Array): Promise<void> {
    this.files.set(path, [bytes.slice()]);
  }

  async append(path: string, bytes: Uint8Array): Promise<void> {
    const chunks = this.files.get(path);
    if (chunks === undefined) this.files.set(path, [bytes.slice()]);
    else chunks.push(bytes.slice());
  }

  async rename(from: string, to: string): Promise<void> {
    const chunks = this.files.get(from);
    if (chunks === undefined) throw new Error(`No existe ${from}`);
    this.files.delete(from);
    this.files.set(to, chunks);
  }

  async remove(path: string): Promise<void> {
    this.files.delete(path);
  }

  async list(prefix: string): Promise<string[]> {
    const folder = prefix.slice(0, prefix.lastIndexOf("/") + 1);
    const found: string[] = [];
    for (const path of this.files.keys()) {
      if (!path.startsWith(prefix)) continue;
      // Only files directly inside the folder, not those of folders below it.
      if (path.indexOf("/", folder.length) !== -1) continue;
      found.push(path);
    }
    // The default order compares UTF-16 code units, never the locale.
    return found.sort();
  }

  async destroy(): Promise<void> {
    this.files.clear();
  }
}

function join(chunks: readonly Uint8Array[]): Uint8Array {
  if (chunks.length === 1) return chunks[0]!;
  let size = 0;
  for (const chunk of chunks) size += chunk.length;
  const joined = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    joined.set(chunk, at);
    at += chunk.length;
  }
  return joined;
}
