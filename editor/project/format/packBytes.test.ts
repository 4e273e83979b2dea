import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import {
  MAX_HISTORY_ENTRIES,
  StoredJsonError,
  decodeHistoryBytes,
  decodeHistoryLines,
  encodeNdjson,
  encodeNdjsonBytes,
  normalizeHistoryBytes,
  normalizeHistoryBytesInSlices,
  type HistoryEntry,
  type ProjectManifest,
} from "../../history";
import { textElement } from "../../model/testing";
import { AT, archive, currentDocument, json, manifest } from "../tests/fixtures";
import type { PackInput, StoredDocument } from "./bundle";
import { CorruptFileError } from "./errors";
import { packProject } from "./pack";
import { unpackProject } from "./unpack";

const enc = new TextEncoder();

function line(seq: number, extra: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    seq,
    at: `2024-01-02T00:00:0${seq % 10}.000Z`,
    kind: "do",
    label: seq % 2 ? "Añadir texto «ñ»" : "Mover 🎵",
    op: { type: "element.add", element: textElement(`t${seq}`), index: 0 },
    ...extra,
  };
}

/** `bytes` with the first byte of the first `char` in it replaced by `byte`. */
function withByte(bytes: Uint8Array, char: string, byte: number): Uint8Array {
  const at = new TextDecoder().decode(bytes).indexOf(char);
  const out = Uint8Array.from(bytes);
  out[enc.encode(new TextDecoder().decode(bytes).slice(0, at)).length] = byte;
  return out;
}

const canonical = encodeNdjson([line(1), line(2, { mergeKey: "move:t2" }), line(3)] as never);

function bundle(history: PackInput["history"]): PackInput {
  return {
    manifest: manifest(6) as ProjectManifest,
    document: currentDocument({ name: "Canción" }) as unknown as StoredDocument,
    history,
    assets: { cover000000000001: Uint8Array.from([1, 2, 3]) },
    thumbnail: Uint8Array.from([0x89, 0x50]),
    previews: { "sp1.webp": Uint8Array.from([5, 5]) },
  };
}

const pack = (history: PackInput["history"]): Uint8Array =>
  packProject(bundle(history), { now: () => AT });

const sha = (bytes: Uint8Array): string => createHash("sha256").update(bytes).digest("hex");

// History files as a workspace may hold them: what the writer wrote, and what a crash, a hand
// edit or another version may leave behind.
const HISTORY_FILES: ReadonlyArray<readonly [string, Uint8Array]> = [
  ["as written", enc.encode(canonical)],
  ["empty", new Uint8Array(0)],
  ["blank lines, CRLF and padding", enc.encode(`\n${canonical.replace(/\n/g, "\r\n")}  \n\n`)],
  ["a byte-order mark", enc.encode(`\ufeff${canonical}`)],
  [
    "keys out of order and unknown keys",
    enc.encode(
      `${JSON.stringify({ op: line(4).op, kind: "do", seq: 4, extra: 1, mergeKey: 7 })}\n`,
    ),
  ],
  [
    "garbage and a torn last line",
    enc.encode(`{nope}\n[1]\n${canonical}${canonical.slice(0, 60)}`),
  ],
  [
    "escapes written differently",
    enc.encode(`${JSON.stringify(line(5)).replace("ñ", "\\u00f1")}\n`),
  ],
  [
    "lines as written between lines written otherwise",
    enc.encode(
      `${JSON.stringify(line(7), null, 1).replace(/\n/g, "")}\n${canonical}{"seq":8,"op":{"type":"x"},"kind":"do"}\n${canonical}`,
    ),
  ],
  [
    "blanks and marks around lines, short lines, a mark cut short",
    Uint8Array.from([
      ...enc.encode(`\t\ufeff ${canonical.trimEnd()}\ufeff \r\nx\n{}\n \ufeff\n\v\f\n`),
      ...[0xef, 0xbb],
      ...enc.encode(canonical),
      ...enc.encode(`${canonical.trimEnd()}`),
      ...[0xef, 0xbb, 0x0a],
    ]),
  ],
  ["no final line feed", enc.encode(canonical.slice(0, -1))],
  // Read back, the line's text is what the writer writes; its bytes are not.
  ["malformed UTF-8 inside a line's text", withByte(enc.encode(canonical), "«", 0xff)],
  [
    "malformed UTF-8 at a line's end and a mark inside",
    Uint8Array.from([
      ...enc.encode(canonical),
      0xe2,
      0x82,
      0x0a,
      0xef,
      0xbb,
      0xbf,
      ...enc.encode(canonical),
    ]),
  ],
];

const many = (count: number, extra: Record<string, unknown> = {}): string =>
  encodeNdjson(Array.from({ length: count }, (_, i) => line(i + 1, extra)) as never);

// Larger than the writer's chunks, so that lines are gathered across several of them.
const LARGE_FILES: ReadonlyArray<readonly [string, Uint8Array]> = [
  ["thousands of lines, one torn midway", enc.encode(`${many(2500)}{"seq":\n${many(2500)}`)],
  ["a line longer than a chunk", enc.encode(`{x}\n${many(1, { label: "音".repeat(700_000) })}`)],
  [
    "wide characters that need three bytes each",
    enc.encode(`\ufeff${many(50, { label: "音楽".repeat(900) })}`),
  ],
];

describe("the history entry's bytes", () => {
  it("are what encoding the entries read from the file writes", async () => {
    let pauses = 0;
    const pause = () => {
      pauses++;
      return Promise.resolve();
    };
    for (const [name, bytes] of [...HISTORY_FILES, ...LARGE_FILES]) {
      const entries = decodeHistoryBytes(bytes).entries;
      const written = enc.encode(encodeNdjson(entries));
      expect(sha(encodeNdjsonBytes(entries)), name).toBe(sha(written));
      expect(sha(normalizeHistoryBytes(bytes)), name).toBe(sha(written));
      // In slices, each one followed by a pause.
      expect(sha(await normalizeHistoryBytesInSlices(bytes, pause, 0)), name).toBe(sha(written));
      expect(decodeHistoryLines(bytes).entries, name).toEqual(entries);
    }
    expect(pauses).toBeGreaterThan(HISTORY_FILES.length + LARGE_FILES.length);
  });

  it("take lines known to be as written as they are, still counting them against the bound", async () => {
    const known = enc.encode(canonical);
    for (const [name, bytes] of HISTORY_FILES) {
      const both = Uint8Array.from([...known, ...bytes]);
      const whole = sha(normalizeHistoryBytes(both));
      // Known up to a line's end, or not at all when that is no line's end.
      for (const asWritten of [known.length, known.length - 1, both.length + 1]) {
        expect(sha(normalizeHistoryBytes(both, asWritten)), name).toBe(whole);
        const sliced = await normalizeHistoryBytesInSlices(
          both,
          () => Promise.resolve(),
          0,
          asWritten,
        );
        expect(sha(sliced), name).toBe(whole);
      }
    }
    // Short lines, which reading skips unparsed, count once they are said to be entries.
    const lines = enc.encode("x\n".repeat(MAX_HISTORY_ENTRIES) + canonical);
    expect(() => normalizeHistoryBytes(lines)).not.toThrow();
    expect(() => normalizeHistoryBytes(lines, 2 * MAX_HISTORY_ENTRIES)).toThrow(StoredJsonError);
  });

  it("are the file itself, uncopied, when the session wrote it", async () => {
    const bytes = enc.encode(many(3000));
    expect(normalizeHistoryBytes(bytes)).toBe(bytes);
    expect(await normalizeHistoryBytesInSlices(bytes, () => Promise.resolve(), 0)).toBe(bytes);
  });
});

describe("packing a history file's bytes", () => {
  it("writes the archive that packing the entries read from them writes", () => {
    for (const [name, bytes] of HISTORY_FILES) {
      const entries = decodeHistoryBytes(bytes).entries;
      expect(sha(pack(bytes)), name).toBe(sha(pack(entries)));
    }
  });

  it("writes the same archive as before for the same project", () => {
    // Packed once and kept: any change to what a project file holds shows here.
    const entries = decodeHistoryBytes(enc.encode(canonical)).entries;
    expect(sha(pack(entries))).toBe(
      "c46ede87808b8b7d5e95e40e9249fca53dbcde1df4cbcab2e1470877d3bb7d91",
    );
    expect(sha(pack(enc.encode(canonical)))).toBe(
      "c46ede87808b8b7d5e95e40e9249fca53dbcde1df4cbcab2e1470877d3bb7d91",
    );
  });

  it("refuses a line that nests too deep or holds a number that is not finite, as reading does", () => {
    const deep = `{"seq":1,"kind":"do","op":${"[".repeat(300)}${"]".repeat(300)}}\n`;
    const huge = `{"seq":1,"kind":"do","op":{"type":"x","n":1e999}}\n`;
    for (const text of [deep, huge]) {
      expect(() => pack(enc.encode(text))).toThrow(StoredJsonError);
    }
  });
});

describe("unpacking a history", () => {
  it("reads the same entries as the workspace reader, line by line", () => {
    for (const [name, bytes] of HISTORY_FILES) {
      const expected = decodeHistoryBytes(bytes).entries as HistoryEntry[];
      expect(unpackProject(withHistory(bytes)).history, name).toEqual(expected);
    }
  });

  it("fails as a damaged file on a line that nests too deep", () => {
    const deep = enc.encode(`{"seq":1,"kind":"do","op":${"[".repeat(300)}${"]".repeat(300)}}\n`);
    expect(() => unpackProject(withHistory(deep))).toThrow(CorruptFileError);
  });
});

/** A project file whose history entry holds `bytes` as they stand. */
function withHistory(bytes: Uint8Array): Uint8Array {
  return archive({
    "manifest.json": json(manifest(6)),
    "document.json": json(currentDocument()),
    "history.ndjson": bytes,
  });
}
