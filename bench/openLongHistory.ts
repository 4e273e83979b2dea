// Opening a project with a very long history: unpacking the file and writing it into a
// workspace folder on disk, as opening a file does, for 200,000 history entries (element
// moves, each with the element before and after). Goal: within 3 s on one core.
//   npx tsx bench/openLongHistory.ts
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { appendFileSync, existsSync, renameSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { performance } from "node:perf_hooks";
import { ProjectSession, type WorkspaceStore } from "../editor/history";
import { packProject, unpackProjectAsync, workspaceCheck } from "../editor/project/format";
import { benchProjectFile } from "./support/project";

const ENTRIES = 200_000;
const RUNS = 3;
const PROJECT_ID = "benchproject0002";

/** A workspace folder on the local disk, as the program's folder store keeps one. */
class DiskStore implements WorkspaceStore {
  constructor(private readonly root: string) {}
  private path(p: string): string {
    return join(this.root, p);
  }
  read(p: string): Promise<Uint8Array | null> {
    return Promise.resolve(existsSync(this.path(p)) ? readFileSync(this.path(p)) : null);
  }
  write(p: string, bytes: Uint8Array): Promise<void> {
    mkdirSync(dirname(this.path(p)), { recursive: true });
    writeFileSync(this.path(p), bytes);
    return Promise.resolve();
  }
  append(p: string, bytes: Uint8Array): Promise<void> {
    mkdirSync(dirname(this.path(p)), { recursive: true });
    appendFileSync(this.path(p), bytes);
    return Promise.resolve();
  }
  rename(from: string, to: string): Promise<void> {
    mkdirSync(dirname(this.path(to)), { recursive: true });
    renameSync(this.path(from), this.path(to));
    return Promise.resolve();
  }
  remove(p: string): Promise<void> {
    rmSync(this.path(p), { force: true });
    return Promise.resolve();
  }
  list(prefix: string): Promise<string[]> {
    const folder = prefix.includes("/") ? prefix.slice(0, prefix.lastIndexOf("/")) : "";
    const at = this.path(folder);
    if (!existsSync(at)) return Promise.resolve([]);
    const names = readdirSync(at, { withFileTypes: true })
      .filter((e) => e.isFile())
      .map((e) => (folder ? `${folder}/${e.name}` : e.name))
      .filter((p) => p.startsWith(prefix))
      .sort();
    return Promise.resolve(names);
  }
  destroy(): Promise<void> {
    rmSync(this.root, { recursive: true, force: true });
    return Promise.resolve();
  }
}

async function main(): Promise<void> {
  const { bytes, historyBytes } = benchProjectFile(PROJECT_ID, ENTRIES);
  const historyMiB = historyBytes / 1024 / 1024;
  const root = mkdtempSync(join(tmpdir(), "vantile-open-"));
  try {
    const times: { unpack: number; open: number }[] = [];
    for (let run = 0; run < RUNS; run++) {
      const store = new DiskStore(join(root, `ws${run}`));
      const start = performance.now();
      const bundle = await unpackProjectAsync(bytes);
      const unpacked = performance.now();
      await ProjectSession.fromBundle(
        bundle,
        { kind: "unsaved" },
        { store, appVersion: "0.1.3", packProject, checkWorkspace: workspaceCheck },
      );
      times.push({ unpack: unpacked - start, open: performance.now() - start });
    }
    times.sort((a, b) => a.open - b.open);
    const median = times[Math.floor(times.length / 2)];
    console.log(
      `open ${ENTRIES} history entries (${historyMiB.toFixed(0)} MiB of history, ` +
        `${(bytes.length / 1024 / 1024).toFixed(1)} MiB file): unpack ${median.unpack.toFixed(0)} ms, ` +
        `unpack and workspace write ${median.open.toFixed(0)} ms (goal <= 3000 ms)`,
    );
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

await main();
