import { describe, expect, it, vi } from "vitest";
import type { HistoryEntry } from "./historyEntry";
import {
  MAX_HISTORY_ENTRIES,
  decodeHistoryLazily,
  decodeHistoryLines,
  decodeHistoryNdjson,
  encodeNdjson,
} from "./ndjson";
import { StoredJsonError } from "./storedJson";
import { T0, addShapeOp, iso, sampleProject } from "./fixtures";

const op = addShapeOp(sampleProject(), "c");

describe("history.ndjson", () => {
  it("writes compact lines with the keys in their fixed order", () => {
    const entries = [
      // Keys deliberately out of order, as an entry read back from a file may be.
      { mergeKey: "move:c", op, label: "Añadir", kind: "do", at: iso(T0), seq: 1 },
      { ref: 1, op, label: "Añadir", kind: "undo", at: iso(T0 + 1), seq: 2 },
      { seq: 3, at: iso(T0 + 2), kind: "do", label: "Añadir", op },
    ] as HistoryEntry[];
    const text = encodeNdjson(entries);
    const lines = text.split("\n");
    expect(lines).toHaveLength(4);
    expect(lines[3]).toBe("");
    expect(lines.slice(0, 3).map((l) => Object.keys(JSON.parse(l)))).toEqual([
      ["seq", "at", "kind", "label", "op", "mergeKey"],
      ["seq", "at", "kind", "label", "op", "ref"],
      ["seq", "at", "kind", "label", "op"],
    ]);
    expect(lines[2]).toBe(
      `{"seq":3,"at":"${iso(T0 + 2)}","kind":"do","label":"Añadir","op":${JSON.stringify(op)}}`,
    );
    expect(encodeNdjson([])).toBe("");
    expect(decodeHistoryNdjson(text)).toEqual({ entries: entries.map(reorder), skipped: 0 });
  });

  it("reads around lines that are not entries and never fails", () => {
    const good = (seq: number) => encodeNdjson([{ seq, at: iso(T0), kind: "do", label: "x", op }]);
    const text = [
      good(1).trimEnd() + "\r",
      "",
      "   ",
      "{}",
      "null",
      "[1,2]",
      '{"seq":"2","kind":"do","op":{}}',
      '{"seq":2,"kind":"","op":{}}',
      '{"seq":2,"kind":"do","op":null}',
      '{"seq":2,"kind":"do","op":0}',
      good(3).trimEnd(),
      // An entry of an operation this version does not know is still an entry here.
      '{"seq":4,"kind":"do","op":{"type":"element.explode"}}',
      good(5).slice(0, 40),
    ].join("\n");
    const { entries, skipped } = decodeHistoryNdjson(text);
    expect(entries.map((e) => e.seq)).toEqual([1, 3, 4]);
    expect(skipped).toBe(8);
    expect(decodeHistoryNdjson("\n\n")).toEqual({ entries: [], skipped: 0 });
  });
});

describe("lines the reader refuses", () => {
  const deep = (n: number) => "[".repeat(n) + "]".repeat(n);
  const good = `"seq":1,"at":"${iso(T0)}","kind":"do","label":"x","op":${JSON.stringify(op)}`;
  it.each([
    ["nesting past the bound in a line that is no entry", `{"x":${deep(256)}}`, /anida más de 256/],
    ["nesting past the bound in an entry", `{${good},"x":${deep(256)}}`, /anida más de 256/],
    [
      "an infinite number in what the entry keeps",
      `{${good.replace('"seq":1', '"seq":1e999')}}`,
      /no finito/,
    ],
    ["an infinite number in its operation", `{${good.slice(0, -1)},"w":1e999}}`, /no finito/],
  ])("refuses %s", (_what, line, message) => {
    expect(() => decodeHistoryNdjson(line)).toThrow(StoredJsonError);
    expect(() => decodeHistoryNdjson(line)).toThrow(message);
  });

  it("holds the bytes' readers to the entry bound with the shortest entries", () => {
    // The shortest line that reads as an entry, with nothing between the lines but line feeds.
    const shortest = '{"seq":0,"op":1,"kind":1}';
    const lines = (n: number) => new TextEncoder().encode(Array(n).fill(shortest).join("\n"));
    for (const read of [decodeHistoryLines, decodeHistoryLazily]) {
      expect(read(lines(MAX_HISTORY_ENTRIES)).entries).toHaveLength(MAX_HISTORY_ENTRIES);
      expect(() => read(lines(MAX_HISTORY_ENTRIES + 1))).toThrow(/más de 500000 entradas/);
    }
  });

  it("refuses a long line nested a million deep without parsing it, which would build each level", () => {
    const parse = vi.spyOn(JSON, "parse");
    try {
      expect(() => decodeHistoryNdjson(`{"x":${deep(1_000_000)}}`)).toThrow(/anida más de 256/);
      expect(parse).not.toHaveBeenCalled();
    } finally {
      parse.mockRestore();
    }
  });

  it("reads a line nested to the bound, and one whose dropped keys hold what it would refuse", () => {
    const atBound = `{${good},"x":${deep(255)}}`;
    const dropped = `{${good},"secret":1e999}`;
    const { entries } = decodeHistoryNdjson(`${atBound}\n${dropped}`);
    expect(entries).toEqual([
      { seq: 1, at: iso(T0), kind: "do", label: "x", op },
      { seq: 1, at: iso(T0), kind: "do", label: "x", op },
    ]);
  });
});

function reorder(entry: HistoryEntry): HistoryEntry {
  return JSON.parse(encodeNdjson([entry])) as HistoryEntry;
}
