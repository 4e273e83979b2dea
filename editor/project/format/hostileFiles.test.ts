// Damaged and crafted project files: each either opens whole and saves back to what it held,
// or is refused as a damaged file before anything large or recursive runs on it.
import {
  decodeHistoryBytes,
  decodeHistoryNdjson,
  encodeNdjson,
  MAX_HISTORY_CHARS,
  MemoryWorkspaceStore,
  ProjectSession,
  StoredJsonError,
} from "../../history";
import type { HistoryEntry } from "../../history";
import { badgesElement, imageElement, shapeElement, textElement } from "../../model/testing";
import { archive, AT, currentDocument, manifest, rawZip } from "../tests/fixtures";
import { CorruptFileError } from "./errors";
import { packProject } from "./pack";
import { unpackProject } from "./unpack";
import { workspaceCheck } from "./workspaceCheck";

const elements = [
  textElement("t1"),
  shapeElement("s1", { fill: { type: "gradient", gradient: gradientOf(["#000000", "#ffffff"]) } }),
  imageElement("i1"),
  badgesElement("b1"),
];

function gradientOf(colors: string[]) {
  return {
    kind: "linear" as const,
    angle: 90,
    stops: colors.map((color, i) => ({ color, offset: i })),
  };
}

const entry = (seq: number, op: unknown, extra: Record<string, unknown> = {}) => ({
  seq,
  at: "2026-12-16T10:00:00.000Z",
  kind: "do",
  label: "Cambio",
  op,
  ...extra,
});

function file(parts: { manifest?: string; document?: string; history?: string } = {}): Uint8Array {
  return archive({
    "manifest.json": parts.manifest ?? JSON.stringify(manifest(6)),
    "document.json": parts.document ?? JSON.stringify(currentDocument({ elements })),
    ...(parts.history !== undefined ? { "history.ndjson": parts.history } : {}),
  });
}

function refusal(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(CorruptFileError);
    return (error as CorruptFileError).detail;
  }
  throw new Error("the file was accepted");
}

const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);

describe("bounds on what a file can make the reader do", () => {
  it.each([
    ["the manifest", { manifest: `{"schemaVersion":6,"x":${nested(5000)}}` }],
    [
      "the document",
      { document: JSON.stringify(currentDocument()).replace("{", `{"x":${nested(5000)},`) },
    ],
    [
      "a history line",
      {
        history: JSON.stringify(entry(1, { type: "batch", label: "x", ops: [] })).replace(
          "{",
          `{"x":${nested(5000)},`,
        ),
      },
    ],
  ])("refuses JSON nested thousands deep in %s", (_where, parts) => {
    expect(refusal(() => unpackProject(file(parts)))).toMatch(/anida más de 256 niveles/);
  });

  it("refuses a history batch nested past the bound instead of overflowing the migrations", () => {
    // Written by hand: JSON.stringify itself would overflow on it.
    const open = '{"type":"batch","label":"x","ops":['.repeat(2442);
    const op = open + '{"type":"batch","label":"x","ops":[]}' + "]}".repeat(2442);
    const history = `{"seq":1,"at":"x","kind":"do","label":"x","op":${op}}\n`;
    const bytes = archive({
      "manifest.json": JSON.stringify(manifest(2)),
      "document.json": JSON.stringify(currentDocument()),
      "history.ndjson": history,
    });
    expect(refusal(() => unpackProject(bytes))).toMatch(/anida/);
  });

  it.each([
    [
      "a document number",
      {
        document: JSON.stringify(currentDocument()).replace(
          '"loopDurationMs":2000',
          '"loopDurationMs":1e999',
        ),
      },
      /loopDurationMs no es un número finito/,
    ],
    [
      "a history seq",
      {
        history:
          JSON.stringify(entry(1, { type: "batch", label: "x", ops: [] })).replace(
            '"seq":1',
            '"seq":1e999',
          ) + "\n",
      },
      /número no finito/,
    ],
  ])("refuses a number that reads as Infinity in %s", (_where, parts, message) => {
    expect(refusal(() => unpackProject(file(parts)))).toMatch(message);
  });

  it("refuses a declared size its compressed bytes could never inflate to, before allocating it", () => {
    const bytes = rawZip([
      { name: "manifest.json", body: Uint8Array.from([3, 0]), method: 8, size: 512 * 1024 * 1024 },
    ]);
    expect(bytes.length).toBeLessThan(128);
    expect(refusal(() => unpackProject(bytes))).toMatch(/más de los que caben en sus datos/);
  });

  it("refuses central records that point at one shared local entry", () => {
    const good = file();
    // Append a second central record that repeats the first one's offset under another name.
    const view = new DataView(good.buffer, good.byteOffset, good.byteLength);
    let end = good.length - 22;
    while (view.getUint32(end, true) !== 0x06054b50) end--;
    const centralAt = view.getUint32(end + 16, true);
    const firstLength = 46 + view.getUint16(centralAt + 28, true);
    const record = good.slice(centralAt, centralAt + firstLength);
    const renamed = new Uint8Array(record.length + 2);
    renamed.set(record.subarray(0, 46));
    new DataView(renamed.buffer).setUint16(28, record.length - 46 + 2, true);
    renamed.set(new TextEncoder().encode("assets/x" + "m".repeat(record.length - 46 - 6)), 46);
    const out = new Uint8Array(good.length + renamed.length);
    out.set(good.subarray(0, end));
    out.set(renamed, end);
    out.set(good.subarray(end), end + renamed.length);
    const tail = new DataView(out.buffer, end + renamed.length);
    tail.setUint16(8, tail.getUint16(8, true) + 1, true);
    tail.setUint16(10, tail.getUint16(10, true) + 1, true);
    tail.setUint32(12, tail.getUint32(12, true) + renamed.length, true);
    expect(refusal(() => unpackProject(out))).toMatch(/se solapan/);
  });

  it("drops lines that cannot be entries without parsing them", () => {
    const garbage = Array.from({ length: 100_000 }, (_, i) => `línea ${i} {no json`).join("\n");
    const parse = vi.spyOn(JSON, "parse");
    try {
      const bundle = unpackProject(file({ history: garbage }));
      expect(bundle.history).toEqual([]);
      // The manifest and the document are the only texts parsed.
      expect(parse).toHaveBeenCalledTimes(2);
    } finally {
      parse.mockRestore();
    }
  });

  it(
    "reads a history of a hundred million line feeds and refuses a longer one unread",
    { timeout: 120_000 },
    () => {
      const good = JSON.stringify(entry(1, { type: "batch", label: "x", ops: [] }));
      const read = decodeHistoryNdjson("\n".repeat(134_000_000) + good);
      expect(read.entries.map((e) => e.seq)).toEqual([1]);
      const tooLong = new Uint8Array(MAX_HISTORY_CHARS + 1).fill(0x0a);
      expect(() => decodeHistoryBytes(tooLong)).toThrow(StoredJsonError);
      expect(() => decodeHistoryBytes(tooLong)).toThrow(/el historial ocupa más de/);
    },
  );
});

describe("every record is checked against the model when a file is read", () => {
  const doc = () =>
    structuredClone(currentDocument({ elements })) as Record<string, unknown> & {
      elements: Record<string, unknown>[];
      artboards: Record<string, unknown>[];
    };
  const cases: [string, (d: ReturnType<typeof doc>) => void, string][] = [
    ["an element without its box", (d) => delete d.elements[0].box, "elements[0].box"],
    [
      "an element without constraints",
      (d) => delete d.elements[1].constraints,
      "elements[1].constraints",
    ],
    ["a text without its style", (d) => delete d.elements[0].style, "elements[0].style"],
    ["an image without effects", (d) => delete d.elements[2].effects, "elements[2].effects"],
    [
      "an artboard without overrides",
      (d) => delete d.artboards[0].overrides,
      "artboards[0].overrides",
    ],
    ["an element that is a list", (d) => (d.elements[0] = [] as never), "elements[0]"],
    ["a null element", (d) => (d.elements[3] = null as never), "elements[3]"],
    ["a null background", (d) => (d.artboards[0].background = null), "artboards[0].background"],
    [
      "gradient stops that are not a list",
      (d) => ((d.elements[1].fill as { gradient: { stops: unknown } }).gradient.stops = {}),
      "elements[1].fill.gradient.stops",
    ],
    [
      "a colour that is not a text",
      (d) => ((d.elements[0].style as { paint: { color: unknown } }).paint.color = 7),
      "elements[0].style.paint.color",
    ],
    [
      "badges without their platforms",
      (d) => delete d.elements[3].platforms,
      "elements[3].platforms",
    ],
    ["a text that is not a text", (d) => (d.elements[0].text = { a: 1 }), "elements[0].text"],
    [
      "an object where a number belongs",
      (d) => (d.elements[1].rotation = { deg: 4 }),
      "elements[1].rotation",
    ],
    ["an artboard without its ratio", (d) => delete d.artboards[0].ratio, "artboards[0].ratio"],
    ["an unknown element type", (d) => (d.elements[0].type = "video"), "elements[0].type"],
  ];

  it.each(cases)("refuses %s, naming the field", (_what, damage, path) => {
    const d = doc();
    damage(d);
    expect(refusal(() => unpackProject(file({ document: JSON.stringify(d) })))).toBe(
      `el campo "${path}" falta o no es válido`,
    );
  });
});

describe("a damaged record is left out and the project opens from its document", () => {
  const { box: _box, ...broken } = textElement("t9");
  const good = (seq: number) =>
    entry(seq, { type: "element.add", element: textElement(`n${seq}`), index: 0 });

  it("skips a history entry whose operation fails the check, on opening and on reopening", async () => {
    const history = encodeNdjson([
      good(1),
      entry(2, { type: "element.add", element: broken, index: 0 }),
      entry(3, { type: "batch", label: "x", ops: [{ type: "element.update", id: "t1" }] }),
      good(4),
    ] as HistoryEntry[]);
    const bundle = unpackProject(
      file({ history, manifest: JSON.stringify(manifest(6, { snapshotSeq: 0 })) }),
    );
    expect(bundle.history.map((e) => e.seq)).toEqual([1, 4]);
    const store = new MemoryWorkspaceStore();
    const options = {
      store,
      appVersion: "0.1.3",
      packProject: () => new Uint8Array(),
      checkWorkspace: workspaceCheck,
    };
    const opened = await ProjectSession.fromBundle(bundle, { kind: "unsaved" }, options);
    expect(opened.project.elements.map((e) => e.id)).toEqual([
      "n4",
      "n1",
      ...elements.map((e) => e.id),
    ]);
    const reopened = await ProjectSession.reopen({ kind: "unsaved" }, options);
    expect(reopened?.history.entries).toEqual(opened.history.entries);
    expect(reopened?.project).toEqual(opened.project);
  });

  it("keeps only the whole save points of a manifest, from a file and from a workspace", async () => {
    const point = { id: "sp1", label: "Antes", at: "2026-12-16T10:00:00.000Z", seq: 0 };
    const savePoints = [point, 1, { ...point, id: "sp2", label: { a: 1 } }, null];
    const text = JSON.stringify(manifest(6, { savePoints }));
    expect(unpackProject(file({ manifest: text })).manifest.savePoints).toEqual([point]);
    const notAList = JSON.stringify(manifest(6, { savePoints: { a: point } }));
    expect(unpackProject(file({ manifest: notAList })).manifest.savePoints).toEqual([]);
    const store = new MemoryWorkspaceStore();
    await store.write("manifest.json", new TextEncoder().encode(text));
    await store.write("document.json", new TextEncoder().encode(JSON.stringify(currentDocument())));
    const session = await ProjectSession.reopen(
      { kind: "unsaved" },
      {
        store,
        appVersion: "0.1.3",
        packProject: () => new Uint8Array(),
        checkWorkspace: workspaceCheck,
      },
    );
    expect(session?.savePoints).toEqual([point]);
  });

  it.each([
    ["an object", { a: [1] }, '{"a":[1]}'],
    ["a list", ["x", 2], '["x",2]'],
    ["a number", 7, "7"],
    ["a boolean", false, "false"],
    ["null", null, ""],
    ["missing", undefined, ""],
  ])("reads a label or a time given as %s as text", (_what, value, text) => {
    const line = JSON.stringify({ ...good(1), label: value, at: value }) + "\n";
    const [read] = unpackProject(file({ history: line })).history;
    expect(read.label).toBe(text);
    expect(read.at).toBe(text);
  });
});

describe("what is read is what is written back", () => {
  it("keeps no location from the file and no entry keys the writer does not write", () => {
    const document = JSON.stringify({
      ...currentDocument({ elements }),
      storage: { kind: "local", path: "/etc/passwd", reason: "x" },
    });
    const op = { type: "element.add", element: textElement("t2"), index: 1 };
    const history =
      JSON.stringify(entry(1, op, { mergeKey: "k", ref: 3, secret: "kept?" })) +
      "\n" +
      JSON.stringify({ ...entry(2, op), kind: "undo", ref: 1, mergeKey: "k" }) +
      "\n";
    const read = unpackProject(file({ document, history }));
    expect("storage" in read.document).toBe(false);
    expect(read.history).toEqual([
      { ...entry(1, op), mergeKey: "k" },
      { ...entry(2, op), kind: "undo", ref: 1 },
    ]);
    const again = unpackProject(packProject(read, { now: () => AT }));
    expect(again.history).toEqual(read.history);
    expect(again.document).toEqual(read.document);
  });
});

describe("workspace files are checked on reopening", () => {
  async function reopenWith(files: Record<string, string>) {
    const store = new MemoryWorkspaceStore();
    for (const [path, text] of Object.entries(files)) {
      await store.write(path, new TextEncoder().encode(text));
    }
    return ProjectSession.reopen(
      { kind: "unsaved" },
      {
        store,
        appVersion: "0.1.3",
        packProject: () => new Uint8Array(),
        checkWorkspace: workspaceCheck,
      },
    );
  }

  const goodManifest = JSON.stringify(manifest(6));
  const goodDocument = JSON.stringify(currentDocument({ elements }));

  it("reopens a sound workspace", async () => {
    const session = await reopenWith({
      "manifest.json": goodManifest,
      "document.json": goodDocument,
    });
    expect(session?.project.elements.map((e) => e.id)).toEqual(["t1", "s1", "i1", "b1"]);
  });

  it.each([
    [
      "a document cut short by a full disk",
      { "document.json": goodDocument.slice(0, 80) },
      /document.json no es JSON válido/,
    ],
    [
      "a manifest that is not JSON",
      { "manifest.json": "\u0000\u0000" },
      /manifest.json no es JSON válido/,
    ],
    [
      "a document of half-typed records",
      { "document.json": goodDocument.replace('"box":', '"caja":') },
      /el campo "elements\[0\]\.box"/,
    ],
  ])("refuses %s as a damaged project", async (_what, change, message) => {
    const files = { "manifest.json": goodManifest, "document.json": goodDocument, ...change };
    const error = await reopenWith(files).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(CorruptFileError);
    expect((error as CorruptFileError).detail).toMatch(message);
  });
});
