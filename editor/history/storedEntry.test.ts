import { describe, expect, it, vi } from "vitest";
import { textElement } from "../model/testing";
import type { HistoryEntry } from "./historyEntry";
import {
  decodeHistoryLazily,
  decodeHistoryLazilyInSlices,
  decodeHistoryLines,
  encodeLogBytes,
  encodeNdjson,
} from "./ndjson";
import { isUnreadableEntry, isUsableEntry } from "./storedEntry";
import { T0, addShapeOp, iso, sampleProject } from "./fixtures";

const op = addShapeOp(sampleProject(), "c");
const bytes = (text: string) => new TextEncoder().encode(text);
const line = (entry: Record<string, unknown>) => encodeNdjson([entry as unknown as HistoryEntry]);
const at = iso(T0);

describe("reading a history lazily", () => {
  // Each reads as the whole-line reader reads it, whether its header is the writer's or not.
  const lines: [string, string][] = [
    ["a plain entry", line({ seq: 1, at, kind: "do", label: "Añadir", op })],
    ["a merge key", line({ seq: 2, at, kind: "do", label: "Mover", op, mergeKey: "move:c" })],
    [
      "escapes in the texts",
      line({ seq: 3, at, kind: "do", label: 'Texto "á\\b"\n', op, mergeKey: 'k"}\\' }),
    ],
    ["an undo", line({ seq: 4, at, kind: "undo", label: "Añadir", op, ref: 1 })],
    ["a redo", line({ seq: 40, at, kind: "redo", label: "Añadir", op, ref: 12 })],
    [
      "blanks and a byte-order mark",
      `\uFEFF  ${line({ seq: 5, at, kind: "do", label: "x", op }).trim()} \r\n`,
    ],
    [
      "keys in another order",
      `{"op":${JSON.stringify(op)},"seq":6,"kind":"do","label":"x","at":"${at}"}\n`,
    ],
    [
      "a label that is an object",
      `{"seq":7,"at":"${at}","kind":"do","label":{"a":1},"op":${JSON.stringify(op)}}\n`,
    ],
    [
      "a ref on a do entry",
      `{"seq":8,"at":"${at}","kind":"do","label":"x","op":${JSON.stringify(op)},"ref":1}\n`,
    ],
    [
      "a seq with a leading zero",
      `{"seq":09,"at":"${at}","kind":"do","label":"x","op":${JSON.stringify(op)}}\n`,
    ],
    [
      "a control character in a label",
      `{"seq":10,"at":"${at}","kind":"do","label":"a\tb","op":${JSON.stringify(op)}}\n`,
    ],
    [
      "a key repeated after the operation",
      `{"seq":11,"at":"${at}","kind":"do","label":"x","op":{"type":"batch"},"op":${JSON.stringify(op)}}\n`,
    ],
    ["a torn line", line({ seq: 12, at, kind: "do", label: "x", op }).slice(0, 60)],
    [
      "an escape in the time",
      `{"seq":13,"at":"${at.replace("T", "\\u0054")}","kind":"do","label":"x","op":${JSON.stringify(op)}}\n`,
    ],
    [
      "an escape JSON does not have in the time",
      `{"seq":14,"at":"${at.replace("T", "\\q")}","kind":"do","label":"x","op":${JSON.stringify(op)}}\n`,
    ],
  ];

  it.each(lines)("reads %s as the whole line reads it", (_what, text) => {
    const lazy = decodeHistoryLazily(bytes(text));
    const whole = decodeHistoryLines(bytes(text));
    expect(lazy.skipped).toBe(whole.skipped);
    expect(lazy.entries).toEqual(whole.entries);
    expect(JSON.stringify(lazy.entries)).toBe(JSON.stringify(whole.entries));
  });

  it("reads each label and merge key as its own line holds it when many share a length", () => {
    // Texts read before are shared: texts of one length, some alike but for one byte, some
    // not ASCII or escaped, must each still read as their own line holds them.
    const texts = ["abc", "abd", "bac", "ñb", "a\\b", "a\\c", 'x"y', "abé", "a\tb"];
    for (let i = 0; i < 200; i++) texts.push(`k${String((i * 37) % 150).padStart(3, "0")}`);
    const text = texts
      .map((label, i) => {
        const mergeKey = texts[(i * 7) % texts.length];
        return line({ seq: i + 1, at, kind: "do", label, op, mergeKey });
      })
      .join("");
    const lazy = decodeHistoryLazily(bytes(text)).entries;
    expect(lazy.map((e) => [e.label, e.mergeKey])).toEqual(
      decodeHistoryLines(bytes(text)).entries.map((e) => [e.label, e.mergeKey]),
    );
    expect(new Set(lazy.map((e) => e.label)).size).toBe(new Set(texts).size);
  });

  it("parses no operation until one is used, and then only that one", () => {
    const text = lines
      .slice(0, 5)
      .map(([, l]) => l)
      .join("");
    const parse = vi.spyOn(JSON, "parse");
    try {
      const { entries } = decodeHistoryLazily(bytes(text));
      // Texts with escapes are parsed on their own; no line is.
      const texts = parse.mock.calls.length;
      expect(parse.mock.calls.every(([t]) => (t as string).startsWith('"'))).toBe(true);
      expect(entries.map((e) => [e.seq, e.kind, e.label])).toEqual([
        [1, "do", "Añadir"],
        [2, "do", "Mover"],
        [3, "do", 'Texto "á\\b"\n'],
        [4, "undo", "Añadir"],
        [40, "redo", "Añadir"],
      ]);
      expect(entries[3].op).toEqual(op);
      expect(parse).toHaveBeenCalledTimes(texts + 1);
    } finally {
      parse.mockRestore();
    }
  });

  it("makes a line whose operation fails the check unreadable when it is used", () => {
    const { box: _box, ...broken } = textElement("t9");
    const damaged = [
      JSON.stringify({ type: "element.add", element: broken, index: 0 }),
      '{"type":"element.update","id":"t1","before":{"x":1e999},"after":{}}',
      JSON.stringify({ type: "batch", label: "x", ops: [{ type: "element.update", id: "t1" }] }),
    ];
    const text = damaged
      .map((o, i) => `{"seq":${i + 1},"at":"${at}","kind":"do","label":"x","op":${o}}\n`)
      .join("");
    const read = decodeHistoryLazily(bytes(text)).entries;
    expect(read).toHaveLength(3);
    expect(read.map(isUnreadableEntry)).toEqual([true, true, true]);
    expect(read.map(isUsableEntry)).toEqual([false, false, false]);
    // A type this version does not know reads, and is left for the session to drop.
    const [unknown] = decodeHistoryLazily(
      bytes(line({ seq: 1, at, kind: "do", label: "x", op: { type: "element.explode" } })),
    ).entries;
    expect(isUnreadableEntry(unknown)).toBe(false);
    expect(isUsableEntry(unknown)).toBe(false);
  });

  it("writes lines read lazily back as they stand and others as the writer writes them", () => {
    // Spaces inside the operation: encoding it again would write another line.
    const spaced = `{"seq":1,"at":"${at}","kind":"do","label":"x","op":{ "type" : "batch", "label": "", "ops": [] }}`;
    const text = `${spaced}\n${line({ seq: 2, at, kind: "do", label: "y", op })}`;
    const [first, second] = decodeHistoryLazily(bytes(text)).entries;
    const fresh = { seq: 3, at, kind: "do", label: "z", op } as HistoryEntry;
    expect(new TextDecoder().decode(encodeLogBytes([first, second, fresh]))).toBe(
      `${spaced}\n${line({ seq: 2, at, kind: "do", label: "y", op })}${encodeNdjson([fresh])}`,
    );
  });

  it("reads in slices, pausing between them, to the same entries as in one go", async () => {
    // Every kind of line above, many times over: several slices of 2,048 lines.
    const text = Array.from({ length: 400 }, () => lines.map(([, l]) => l).join("")).join("");
    const pause = vi.fn(() => Promise.resolve());
    const sliced = await decodeHistoryLazilyInSlices(bytes(text), pause, 0);
    const whole = decodeHistoryLazily(bytes(text));
    expect(sliced.skipped).toBe(whole.skipped);
    expect(JSON.stringify(sliced.entries)).toBe(JSON.stringify(whole.entries));
    // 6,000 lines: a pause after each full slice of 2,048 and after the last.
    expect(pause.mock.calls.length).toBeGreaterThanOrEqual(2);
  });
});
