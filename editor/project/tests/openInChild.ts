// Opens one project file in a fresh process and prints what it cost, for tests that bound the
// memory of opening: `tsx openInChild.ts <file>` prints one JSON line.
import { readFileSync, writeFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import { ProjectSession, type WorkspaceStore } from "../../history";
import { unpackProjectAsync, workspaceCheck } from "../format";

/** A workspace that keeps nothing, so that only what opening itself holds is measured. */
class DiscardingStore implements WorkspaceStore {
  written = 0;
  read(): Promise<Uint8Array | null> {
    return Promise.resolve(null);
  }
  write(_path: string, bytes: Uint8Array): Promise<void> {
    this.written += bytes.length;
    return Promise.resolve();
  }
  append(_path: string, bytes: Uint8Array): Promise<void> {
    this.written += bytes.length;
    return Promise.resolve();
  }
  rename(): Promise<void> {
    return Promise.resolve();
  }
  remove(): Promise<void> {
    return Promise.resolve();
  }
  list(): Promise<string[]> {
    return Promise.resolve([]);
  }
  destroy(): Promise<void> {
    return Promise.resolve();
  }
}

const MiB = 1024 * 1024;

async function open(bytes: Uint8Array): Promise<string> {
  try {
    const store = new DiscardingStore();
    // As the program opens a file, the history through the platform's decoder.
    const bundle = await unpackProjectAsync(bytes);
    await ProjectSession.fromBundle(
      bundle,
      { kind: "unsaved" },
      {
        store,
        appVersion: "0.1.3",
        packProject: () => new Uint8Array(),
        checkWorkspace: workspaceCheck,
      },
    );
    return `opened ${store.written}`;
  } catch (error) {
    return `${(error as Error).name}: ${(error as Error).message}`;
  }
}

/** Resident and peak resident memory, in bytes; resetting the peak first where Linux allows. */
function memory(resetPeak = false): { rss: number; peak: number } {
  if (resetPeak) writeFileSync("/proc/self/clear_refs", "5");
  const status = readFileSync("/proc/self/status", "utf8");
  const kib = (key: string) => Number(new RegExp(`${key}:\\s+(\\d+)`).exec(status)![1]) * 1024;
  return { rss: kib("VmRSS"), peak: kib("VmHWM") };
}

const gc = (globalThis as { gc?: () => void }).gc;
// Each file in turn, each with its own peak: the last file's memory is released first.
const results: { outcome: string; ms: number; aboveIdleMiB: number }[] = [];
for (const path of process.argv.slice(2)) {
  const bytes = new Uint8Array(readFileSync(path));
  gc?.();
  const idle = memory(true).rss;
  const start = performance.now();
  const outcome = await open(bytes);
  const ms = performance.now() - start;
  results.push({ outcome, ms, aboveIdleMiB: (memory().peak - idle) / MiB });
}
console.log(JSON.stringify(results));
