// Hand-made documents of the older formats and helpers to build archives for the tests.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  artboard as testArtboard,
  badgesElement,
  stickerElement,
  textElement,
} from "../../model/testing";
import { writeZip, type ZipInputEntry } from "../zip/zipWriter";

export const PROJECT_ID = "p0000000000000a1";
export const AT = new Date(2026, 11, 16, 10, 30, 44);

const artboard = testArtboard("ab1");

function base(elements: unknown[]): Record<string, unknown> {
  return {
    id: PROJECT_ID,
    name: "Disco",
    createdAt: "2024-01-01T00:00:00.000Z",
    updatedAt: "2024-01-02T00:00:00.000Z",
    elements,
    artboards: [artboard],
    primaryArtboardId: "ab1",
    assets: {},
    release: null,
    backgroundMeta: null,
    loopDurationMs: 2000,
    templateId: null,
  };
}

// Elements as each format wrote them: the fields later steps add or rename are left out.
const { iconVariant: _v, iconTint: _t, ...badgesV1 } = badgesElement("b1");
const { outline: _o, shadow: _s, ...stickerV1 } = stickerElement("s1");

const text = textElement("t1", { text: "Hola" });

/** A document of each older format, with the elements each step touches. */
export const OLD_DOCUMENTS: Record<number, Record<string, unknown>> = {
  1: base([text, { ...badgesV1, iconColor: "#000000" }, stickerV1]),
  2: base([text, { ...badgesV1, iconColor: "#ffffff" }, stickerV1]),
  3: base([text, { ...badgesV1, iconVariant: "brand", iconTint: "#ff0000" }, stickerV1]),
  4: base([
    text,
    { ...badgesV1, iconVariant: "white", iconTint: null },
    { ...stickerV1, outline: { color: "#000000", width: 0.01 } },
  ]),
  5: {
    ...base([
      text,
      { ...badgesV1, iconVariant: "black", iconTint: null },
      { ...stickerV1, outline: null, shadow: null },
    ]),
    library: [{ x: 1 }],
  },
};

const badges = (iconVariant: string) => ({ ...badgesV1, iconVariant, iconTint: null });
const sticker = { ...stickerV1, outline: null, shadow: null };

/** What each of them is after migration to the current format. */
export const MIGRATED_ELEMENTS: Record<number, unknown[]> = {
  1: [text, badges("black"), sticker],
  2: [text, badges("white"), sticker],
  3: [text, badges("brand"), sticker],
  4: [text, badges("white"), sticker],
  5: [text, badges("black"), sticker],
};

export function currentDocument(patch: Record<string, unknown> = {}): Record<string, unknown> {
  return { ...base([text]), library: [], ...patch };
}

export function manifest(
  schemaVersion: unknown,
  patch: Record<string, unknown> = {},
): Record<string, unknown> {
  return {
    schemaVersion,
    appVersion: "0.1.3",
    createdAt: "2024-01-01T00:00:00.000Z",
    updatedAt: "2024-01-02T00:00:00.000Z",
    projectId: PROJECT_ID,
    snapshotSeq: 0,
    savePoints: [],
    ...patch,
  };
}

const enc = new TextEncoder();

export function json(value: unknown): Uint8Array {
  return enc.encode(JSON.stringify(value));
}

/** An archive of the given entries, text entries deflated as a project file has them. */
export function archive(entries: Record<string, Uint8Array | string>): Uint8Array {
  const list: ZipInputEntry[] = Object.entries(entries).map(([name, data]) => ({
    name,
    data: typeof data === "string" ? enc.encode(data) : data,
    deflate: name.endsWith(".json") || name.endsWith(".ndjson"),
  }));
  return writeZip(list, AT);
}

/** Runs `use` with the path of a file in a temporary folder, removed afterwards. */
function withTempPath<T>(use: (path: string) => T): T {
  const dir = mkdtempSync(join(tmpdir(), "vantile-zip-"));
  try {
    return use(join(dir, "p.vantile"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Runs `use` with the bytes written to a temporary file. */
export function withTempFile<T>(bytes: Uint8Array, use: (path: string) => T): T {
  return withTempPath((path) => {
    writeFileSync(path, bytes);
    return use(path);
  });
}

export interface PythonEntry {
  name: string;
  method: number;
  flags: number;
  version: number;
  made: number;
  system: number;
  extAttr: number;
  date: number[];
  extra: number;
  comment: number;
}

/** Python's own ZIP reader: the entries in archive order with their header fields. */
export function pythonEntries(bytes: Uint8Array): { entries: PythonEntry[]; comment: number } {
  const script = `
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({"comment": len(z.comment), "entries": [{"name": i.filename, "method": i.compress_type,
  "flags": i.flag_bits, "version": i.extract_version, "made": i.create_version, "system": i.create_system,
  "extAttr": i.external_attr, "date": list(i.date_time), "extra": len(i.extra), "comment": len(i.comment)}
  for i in z.infolist()]}))
bad = z.testzip()
if bad: raise SystemExit("bad entry " + bad)
`;
  return withTempFile(bytes, (path) =>
    JSON.parse(execFileSync("python3", ["-c", script, path], { encoding: "utf8" })),
  );
}

/** `unzip -t`: its exit status and output. */
export function unzipTest(bytes: Uint8Array): string {
  return withTempFile(bytes, (path) => execFileSync("unzip", ["-t", path], { encoding: "utf8" }));
}

export interface RawEntry {
  name: string;
  /** The bytes as they stand in the archive. */
  body: Uint8Array;
  method: number;
  /** Declared uncompressed size; the body's length by default. */
  size?: number;
}

/** An archive of raw entries, for damage the writer would never produce. */
export function rawZip(entries: RawEntry[]): Uint8Array {
  // Headers as numbers, bodies as they are: a body may be megabytes.
  const parts: (number[] | Uint8Array)[] = [];
  let offset = 0;
  const central: number[] = [];
  const u16 = (a: number[], v: number) => a.push(v & 0xff, (v >>> 8) & 0xff);
  const u32 = (a: number[], v: number) =>
    a.push(v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff, (v >>> 24) & 0xff);
  for (const e of entries) {
    const name = [...enc.encode(e.name)];
    const size = e.size ?? e.body.length;
    const local: number[] = [];
    u32(local, 0x04034b50);
    u16(local, 20);
    u16(local, 0);
    u16(local, e.method);
    u16(local, 0);
    u16(local, 0x21);
    u32(local, 0);
    u32(local, e.body.length);
    u32(local, size);
    u16(local, name.length);
    u16(local, 0);
    local.push(...name);
    parts.push(local, e.body);
    u32(central, 0x02014b50);
    u16(central, 20);
    u16(central, 20);
    u16(central, 0);
    u16(central, e.method);
    u16(central, 0);
    u16(central, 0x21);
    u32(central, 0);
    u32(central, e.body.length);
    u32(central, size);
    u16(central, name.length);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u32(central, 0);
    u32(central, offset);
    central.push(...name);
    offset += local.length + e.body.length;
  }
  const end: number[] = [];
  u32(end, 0x06054b50);
  u16(end, 0);
  u16(end, 0);
  u16(end, entries.length);
  u16(end, entries.length);
  u32(end, central.length);
  u32(end, offset);
  u16(end, 0);
  parts.push(central, end);
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/** An archive written by Python's zipfile, deflated, with ZIP64 records forced on one entry. */
export function pythonArchive(entries: Record<string, string>, zip64Entry: string): Uint8Array {
  const script = `
import json, sys, zipfile
entries = json.loads(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in entries.items():
        with z.open(name, "w", force_zip64=(name == sys.argv[3])) as f:
            f.write(text.encode("utf-8"))
`;
  return withTempPath((path) => {
    execFileSync("python3", ["-c", script, path, JSON.stringify(entries), zip64Entry]);
    return new Uint8Array(readFileSync(path));
  });
}

/**
 * A raw DEFLATE stream of `size` zero bytes (at least one), written by hand (one fixed-Huffman
 * block of 258-byte matches) so that gigabytes take a few megabytes and no time to build.
 */
export function deflatedZeros(size: number): Uint8Array {
  const matches = Math.floor((size - 1) / 258);
  const literals = size - matches * 258;
  const out = new Uint8Array(Math.ceil((3 + 8 * literals + 13 * matches + 7) / 8) + 16);
  let bit = 0;
  const put = (value: number, length: number) => {
    // Huffman codes go most significant bit first.
    for (let i = length - 1; i >= 0; i--, bit++)
      if ((value >> i) & 1) out[bit >> 3] |= 1 << (bit & 7);
  };
  put(0b1, 1); // last block
  put(0b10, 2); // fixed codes: the two bits of 1, least significant first
  put(0b00110000, 8); // literal 0
  let done = 0;
  // Eight matches fill 13 whole bytes; once aligned, that pattern is copied.
  while (done < matches && bit % 8 !== 0) {
    put(0b11000101, 8); // length 258
    put(0, 5); // distance 1
    done++;
  }
  if (matches - done >= 8) {
    const from = bit >> 3;
    for (let i = 0; i < 8; i++) {
      put(0b11000101, 8);
      put(0, 5);
    }
    const blocks = Math.floor((matches - done) / 8);
    for (let filled = 1; filled < blocks;) {
      const take = Math.min(filled, blocks - filled);
      out.copyWithin(from + filled * 13, from, from + take * 13);
      filled += take;
    }
    bit = (from + blocks * 13) * 8;
    done += blocks * 8;
  }
  for (; done < matches; done++) {
    put(0b11000101, 8);
    put(0, 5);
  }
  for (let i = 1; i < literals; i++) put(0b00110000, 8);
  put(0, 7); // end of block
  return out.subarray(0, (bit + 7) >> 3);
}
