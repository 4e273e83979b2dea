// Hostile project files at their real cost: each is opened in a fresh process, which reports
// how long opening took and how much memory it held beyond the file's own bytes. The bounds
// are loose enough for a loaded machine; the pack benchmark carries the exact figures.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { deflateSync } from "fflate";
import { encodeNdjsonBytes, MAX_HISTORY_ENTRIES, type HistoryEntry } from "../../history";
import { textElement } from "../../model/testing";
import {
  currentDocument,
  deflatedZeros,
  json,
  manifest,
  rawZip,
  type RawEntry,
} from "../tests/fixtures";

const run = promisify(execFile);
const MiB = 1024 * 1024;

const text = (name: string, bytes: Uint8Array): RawEntry => ({
  name,
  body: deflateSync(bytes),
  method: 8,
  size: bytes.length,
});
const zeros = (name: string, size: number, declared = size): RawEntry => ({
  name,
  body: deflatedZeros(size),
  method: 8,
  size: declared,
});
const stored = (name: string, size: number): RawEntry => ({
  name,
  body: new Uint8Array(size).fill(7),
  method: 0,
});
/** An entry whose data are never read: only what it declares counts. */
const declared = (name: string, size: number): RawEntry => ({
  name,
  body: new Uint8Array(Math.ceil(size / 32) + 1),
  method: 8,
  size,
});
/** An image deflated as another tool might: stored blocks, as incompressible data comes out. */
const deflatedImage = (name: string, size: number): RawEntry => {
  const bytes = new Uint8Array(size).fill(9);
  return { name, body: deflateSync(bytes, { level: 0 }), method: 8, size };
};
const MANIFEST = text("manifest.json", json(manifest(6)));
const DOCUMENT = text("document.json", json(currentDocument()));

function moves(count: number): Uint8Array {
  const el = textElement("t1", { text: "Hola" });
  const entries: HistoryEntry[] = [];
  for (let seq = 1; seq <= count; seq++) {
    const after = { ...el, box: { ...el.box, x: (seq % 100) / 100 } };
    const op = { type: "element.update", id: "t1", before: el, after };
    entries.push({ seq, at: "2026-12-16T10:00:00.000Z", kind: "do", label: "Mover", op } as never);
  }
  return encodeNdjsonBytes(entries);
}

function tinyEntries(count: number): Uint8Array {
  let lines = "";
  for (let seq = 1; seq <= count; seq++) lines += `{"seq":${seq},"kind":"do","op":{"type":"x"}}\n`;
  return new TextEncoder().encode(lines);
}

interface Case {
  readonly what: string;
  readonly entries: () => RawEntry[];
  /** The refusal's message, or null when the file opens. */
  readonly refused: RegExp | null;
  readonly maxMs: number;
  /** Memory held beyond the file's own bytes, at its peak. */
  readonly maxMiB: number;
}

const cases: Case[] = [
  {
    what: "a document of 512 MiB",
    entries: () => [MANIFEST, zeros("document.json", 512 * MiB)],
    refused: /document\.json ocupa más de/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: "a manifest declaring 1 KiB that inflates to 1 GiB",
    entries: () => [zeros("manifest.json", 1024 * MiB, 1024), DOCUMENT],
    refused: /manifest\.json no tiene el tamaño que declara/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: "a history declaring 1 MiB that inflates to 1 GiB",
    entries: () => [MANIFEST, DOCUMENT, zeros("history.ndjson", 1024 * MiB, MiB)],
    refused: /history\.ndjson no tiene el tamaño que declara/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: "a history of 300 MiB",
    entries: () => [MANIFEST, DOCUMENT, zeros("history.ndjson", 300 * MiB)],
    refused: /el historial ocupa más de/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: `a history of more than ${MAX_HISTORY_ENTRIES} entries`,
    entries: () => [
      MANIFEST,
      DOCUMENT,
      text("history.ndjson", tinyEntries(MAX_HISTORY_ENTRIES + 1)),
    ],
    refused: /el historial tiene más de \d+ entradas/,
    // Counting its lines needs the history inflated; no line is parsed.
    maxMs: 10_000,
    maxMiB: 64,
  },
  {
    what: "an image declaring 512 MiB",
    entries: () => [MANIFEST, DOCUMENT, declared("assets/a1", 512 * MiB)],
    refused: /assets\/a1 ocupa \d+ bytes y una imagen admite/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: "four unreferenced images of 200 MiB of zeros",
    entries: () => [
      MANIFEST,
      DOCUMENT,
      ...[1, 2, 3, 4].map((i) => zeros(`assets/a${i}`, 200 * MiB)),
    ],
    refused: /assets\/a1 declara \d+ bytes en \d+: no es una imagen/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    what: "images adding up past the project's bound",
    entries: () => [
      MANIFEST,
      DOCUMENT,
      ...[1, 2, 3, 4, 5].map((i) => declared(`assets/a${i}`, 210 * MiB)),
    ],
    refused: /las imágenes ocupan \d+ bytes y un proyecto admite/,
    maxMs: 1500,
    maxMiB: 48,
  },
  {
    // Held one at a time as they are written, not all four at once.
    what: "four unreferenced deflated images of 32 MiB",
    entries: () => [
      MANIFEST,
      DOCUMENT,
      ...[1, 2, 3, 4].map((i) => deflatedImage(`assets/a${i}`, 32 * MiB)),
    ],
    refused: null,
    maxMs: 10_000,
    // Never all four (128 MiB): one at a time, with the one before it still awaiting the
    // collector at worst (seen from 40 to 65 MiB on the same code).
    maxMiB: 2 * 32 + 24,
  },
  {
    what: "20,000 history entries and 24 MiB of stored images",
    entries: () => [
      MANIFEST,
      DOCUMENT,
      text("history.ndjson", moves(20_000)),
      ...[1, 2, 3].map((i) => stored(`assets/a${i}`, 8 * MiB)),
    ],
    refused: null,
    maxMs: 10_000,
    // About twice the project: 24 MiB of history text and 24 MiB of images.
    maxMiB: 100,
  },
];

type Cost = { outcome: string; ms: number; aboveIdleMiB: number }[];

describe("what opening a hostile project file costs", () => {
  let dir = "";
  beforeAll(() => {
    dir = mkdtempSync(join(tmpdir(), "vantile-cost-"));
  });
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  /** Opens the files one after another in one fresh process. */
  async function openInChild(group: readonly Case[]): Promise<Cost> {
    const paths = group.map((c, i) => {
      const path = join(dir, `${i}-${c.what.replace(/\W+/g, "-")}.vantile`);
      writeFileSync(path, rawZip(c.entries()));
      return path;
    });
    const child = join(__dirname, "../tests/openInChild.ts");
    const { stdout } = await run("npx", ["tsx", "--expose-gc", child, ...paths], {
      maxBuffer: 1 << 20,
    });
    return JSON.parse(stdout.trim().split("\n").pop()!) as Cost;
  }

  function check(group: readonly Case[], cost: Cost): void {
    group.forEach(({ what, refused, maxMs, maxMiB }, i) => {
      const { outcome, ms, aboveIdleMiB } = cost[i];
      console.log(`${what}: ${ms.toFixed(0)} ms, ${aboveIdleMiB.toFixed(0)} MiB above idle`);
      if (refused)
        expect(outcome, what).toMatch(new RegExp(`^CorruptFileError: .*${refused.source}`));
      else expect(outcome, what).toMatch(/^opened /);
      expect(ms, what).toBeLessThan(maxMs);
      expect(aboveIdleMiB, what).toBeLessThan(maxMiB);
    });
  }

  // The refused files share one process, each measured from its own start.
  it(
    "refuses each file from what it declares, or as soon as it inflates past it",
    { timeout: 180_000 },
    async () => {
      const group = cases.filter((c) => c.refused);
      check(group, await openInChild(group));
    },
  );

  it.each(cases.filter((c) => !c.refused))("opens $what", { timeout: 180_000 }, async (c) => {
    check([c], await openInChild([c]));
  });
});
