// Packing and unpacking a large project against Info-ZIP on the same files, as time ratios,
// with peak memory. Goal: packing at most 1.2 × `zip -6 -X`, unpacking at most 1.5 × `unzip`,
// and a peak at most twice the project's size above an idle run of this script.
//   npx tsx bench/pack.ts            the comparison
//   npx tsx bench/pack.ts --child    one operation in a fresh process, to measure its memory
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";
import {
  decodeHistoryLines,
  encodeNdjson,
  encodeNdjsonBytes,
  type ProjectManifest,
} from "../editor/history";
import {
  packProject,
  packProjectAsync,
  unpackProject,
  type PackInput,
  type StoredDocument,
} from "../editor/project/format";
import { benchDocument, benchManifest, benchMoves } from "./support/project";

const IMAGE_BYTES = 40 * 1024 * 1024;
const IMAGE_COUNT = 8;
const HISTORY_LINES = 20_000;
const RUNS = 7;
const PROJECT_ID = "benchproject0001";

function noise(length: number, seed: number): Uint8Array {
  // Incompressible, like the JPEG and PNG covers a project holds.
  const out = new Uint8Array(length);
  const words = new Uint32Array(out.buffer, 0, length >>> 2);
  let x = seed >>> 0 || 1;
  for (let i = 0; i < words.length; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    words[i] = x >>> 0;
  }
  return out;
}

function workspaceFiles(): Map<string, Uint8Array> {
  const enc = new TextEncoder();
  const files = new Map<string, Uint8Array>();
  const document = benchDocument(PROJECT_ID);
  const manifest = benchManifest(document, HISTORY_LINES);
  const history = encodeNdjson(benchMoves(document, HISTORY_LINES));
  files.set("manifest.json", enc.encode(JSON.stringify(manifest, null, 2)));
  files.set("document.json", enc.encode(JSON.stringify(document)));
  files.set("history.ndjson", enc.encode(history));
  for (let i = 0; i < IMAGE_COUNT; i++) {
    files.set(`assets/img${String(i).padStart(13, "0")}`, noise(IMAGE_BYTES / IMAGE_COUNT, i + 1));
  }
  files.set("thumbnail.png", noise(60_000, 99));
  return files;
}

function writeWorkspace(dir: string, files: Map<string, Uint8Array>): void {
  mkdirSync(join(dir, "assets"), { recursive: true });
  for (const [name, data] of files) writeFileSync(join(dir, name), data);
}

// Buffers read from disk are Uint8Arrays already: wrapping them again would copy every file.
const readBytes = (path: string): Uint8Array => readFileSync(path);

/**
 * Ours, with the same disk work as Info-ZIP: read the workspace, pack, write the file. The
 * history goes in as the file's bytes, or (`parsed`) as entries read from them first.
 */
function packFromDisk(dir: string, out: string, parsed = false): void {
  writeFileSync(out, packProject(bundleFromDisk(dir, parsed)));
}

/** `packFromDisk` as the program packs: in slices, deflated by the platform's own encoder. */
async function packFromDiskAsync(dir: string, out: string): Promise<void> {
  writeFileSync(out, await packProjectAsync(bundleFromDisk(dir, false)));
}

function bundleFromDisk(dir: string, parsed: boolean): PackInput {
  const read = (name: string) => readBytes(join(dir, name));
  const dec = new TextDecoder();
  const assets: Record<string, Uint8Array> = {};
  for (const name of readdirSync(join(dir, "assets")).sort()) assets[name] = read(`assets/${name}`);
  const historyBytes = read("history.ndjson");
  return {
    manifest: JSON.parse(dec.decode(read("manifest.json"))) as ProjectManifest,
    document: JSON.parse(dec.decode(read("document.json"))) as StoredDocument,
    history: parsed ? decodeHistoryLines(historyBytes).entries : historyBytes,
    assets,
    thumbnail: read("thumbnail.png"),
    previews: {},
  };
}

/** Ours, with the same disk work as unzip: read the file, unpack, write every entry out. */
function unpackToDisk(archive: string, dir: string): void {
  const bundle = unpackProject(readBytes(archive));
  mkdirSync(join(dir, "assets"), { recursive: true });
  writeFileSync(join(dir, "manifest.json"), JSON.stringify(bundle.manifest, null, 2));
  writeFileSync(join(dir, "document.json"), JSON.stringify(bundle.document));
  // As the session writes a history it opens: the file's lines when they read as its entries.
  writeFileSync(
    join(dir, "history.ndjson"),
    bundle.historyLines ?? encodeNdjsonBytes(bundle.history),
  );
  // One image at a time, as the session takes them.
  for (const id of Object.keys(bundle.assets))
    writeFileSync(join(dir, "assets", id), bundle.assets[id]);
  if (bundle.thumbnail) writeFileSync(join(dir, "thumbnail.png"), bundle.thumbnail);
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function timedAsync(run: () => Promise<void>): Promise<number> {
  await run();
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    await run();
    times.push(performance.now() - start);
  }
  return median(times);
}

function timed(run: () => void): number {
  run(); // warm-up, for the JIT and the page cache alike
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return median(times);
}

/** Peak resident memory of a command, in MiB, read from the kernel's child accounting. */
function peakMiB(command: string[]): number {
  const script =
    "import resource, subprocess, sys\n" +
    "subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)\n" +
    "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)";
  return (
    Number(execFileSync("python3", ["-c", script, ...command], { encoding: "utf8" }).trim()) / 1024
  );
}

async function child(op: string, a: string, b: string): Promise<void> {
  if (op === "pack") packFromDisk(a, b);
  else if (op === "pack-async") await packFromDiskAsync(a, b);
  else if (op === "pack-parsed") packFromDisk(a, b, true);
  else if (op === "unpack") unpackToDisk(a, b);
}

async function main(): Promise<void> {
  const root = mkdtempSync(join(tmpdir(), "vantile-bench-"));
  try {
    const ws = join(root, "ws");
    const files = workspaceFiles();
    const projectMiB = [...files.values()].reduce((n, f) => n + f.length, 0) / 1024 / 1024;
    writeWorkspace(ws, files);
    const ours = join(root, "ours.vantile");
    const theirs = join(root, "theirs.zip");
    const entries = ["manifest.json", "document.json", "history.ndjson", "assets", "thumbnail.png"];
    const zip = ["zip", "-q", "-6", "-X", "-r", theirs, ...entries];
    const unzipTo = (dir: string) => ["unzip", "-q", "-o", ours, "-d", dir];

    const packOurs = timed(() => packFromDisk(ws, ours));
    const packAsync = await timedAsync(() => packFromDiskAsync(ws, join(root, "async.vantile")));
    const packParsed = timed(() => packFromDisk(ws, join(root, "parsed.vantile"), true));
    const packZip = timed(() => {
      rmSync(theirs, { force: true });
      execFileSync(zip[0], zip.slice(1), { cwd: ws });
    });
    // Both unpack the same archive (ours), so the work is the same bytes.
    const unpackOurs = timed(() => unpackToDisk(ours, join(root, "out-ours")));
    const unpackZip = timed(() => execFileSync("unzip", unzipTo(join(root, "out-unzip")).slice(1)));

    const self = fileURLToPath(import.meta.url);
    const tsx = ["npx", "tsx", self, "--child"];
    const memBase = peakMiB([...tsx, "none", "", ""]);
    const memPack = peakMiB([...tsx, "pack", ws, join(root, "m.vantile")]);
    const memAsync = peakMiB([...tsx, "pack-async", ws, join(root, "m3.vantile")]);
    const memParsed = peakMiB([...tsx, "pack-parsed", ws, join(root, "m2.vantile")]);
    const memUnpack = peakMiB([...tsx, "unpack", ours, join(root, "m-out")]);
    rmSync(theirs, { force: true });
    const memZip = peakMiB(["sh", "-c", `cd "${ws}" && ${zip.join(" ")}`]);
    const memUnzip = peakMiB(unzipTo(join(root, "m-unzip")));

    const size = (p: string) => (readFileSync(p).length / 1024 / 1024).toFixed(1);
    const ms = (v: number) => `${v.toFixed(0)} ms`;
    console.log(
      `project: ${IMAGE_BYTES / 1024 / 1024} MiB of images, ${HISTORY_LINES} history lines`,
    );
    console.log(`archive: ours ${size(ours)} MiB, zip -6 -X ${size(theirs)} MiB`);
    console.log(
      `pack   ours ${ms(packOurs)} vs zip -6 -X ${ms(packZip)}: ratio ${(packOurs / packZip).toFixed(2)} (goal <= 1.20)`,
    );
    console.log(
      `pack as the program does, in slices ${ms(packAsync)} vs zip -6 -X ${ms(packZip)}: ratio ${(packAsync / packZip).toFixed(2)} (goal <= 1.20)`,
    );
    console.log(
      `pack from entries ours ${ms(packParsed)} vs zip -6 -X ${ms(packZip)}: ratio ${(packParsed / packZip).toFixed(2)}`,
    );
    console.log(
      `unpack ours ${ms(unpackOurs)} vs unzip ${ms(unpackZip)}: ratio ${(unpackOurs / unpackZip).toFixed(2)} (goal <= 1.50)`,
    );
    console.log(
      `peak memory: pack ${memPack.toFixed(0)} MiB, pack from entries ${memParsed.toFixed(0)} MiB, unpack ${memUnpack.toFixed(0)} MiB ` +
        `(an idle run of this script: ${memBase.toFixed(0)} MiB); zip ${memZip.toFixed(1)} MiB, unzip ${memUnzip.toFixed(1)} MiB`,
    );
    const above = (peak: number) => ((peak - memBase) / projectMiB).toFixed(2);
    console.log(
      `peak above idle per MiB of project (${projectMiB.toFixed(1)} MiB): pack ${above(memPack)}, ` +
        `pack in slices ${above(memAsync)}, ` +
        `pack from entries ${above(memParsed)}, unpack ${above(memUnpack)} (goal <= 2.00)`,
    );
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

if (process.argv[2] === "--child") await child(process.argv[3], process.argv[4], process.argv[5]);
else await main();
