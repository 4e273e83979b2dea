import { deflateSync, inflateSync } from "fflate";
import { afterEach, describe, expect, it, vi } from "vitest";
import { encodeNdjsonBytes, type HistoryEntry } from "../../history";
import { textElement } from "../../model/testing";
import { currentDocument, json, manifest, rawZip } from "../tests/fixtures";
import { ZipArchive } from "../zip/zipReader";
import type { ProjectBundle, StoredDocument } from "./bundle";
import { packProject } from "./pack";
import { unpackProject, unpackProjectAsync } from "./unpack";

const text = textElement("t1");

// Enough lines that the history goes to the platform's decoder in many pieces.
function moves(count: number): HistoryEntry[] {
  return Array.from({ length: count }, (_, i) => ({
    seq: i + 1,
    at: "2024-01-02T00:00:00.000Z",
    kind: "do",
    label: "Mover",
    op: {
      type: "element.update",
      id: text.id,
      before: text,
      after: { ...text, box: { ...text.box, x: (i + 1) / count } },
    },
  })) as unknown as HistoryEntry[];
}

const document = () => currentDocument({ elements: [text] }) as unknown as StoredDocument;

function packed(history: HistoryEntry[]): Uint8Array {
  return packProject(
    {
      manifest: manifest(6, { snapshotSeq: 0 }) as never,
      document: document(),
      history,
      assets: { cover000000000001: Uint8Array.from([1, 2, 3]) },
      thumbnail: null,
      previews: {},
    },
    { now: () => new Date(Date.UTC(2024, 0, 2)) },
  );
}

/** A file whose history entry holds `body` deflated as it stands, declaring `size`. */
function withHistoryBody(body: Uint8Array, size: number): Uint8Array {
  return rawZip([
    { name: "manifest.json", body: json(manifest(6, { snapshotSeq: 0 })), method: 0 },
    { name: "document.json", body: json(document()), method: 0 },
    { name: "history.ndjson", body, method: 8, size },
  ]);
}

/** What a read gives, in a form cheap to compare: deep equality of long histories is slow. */
async function outcome(read: () => ProjectBundle | Promise<ProjectBundle>): Promise<unknown> {
  try {
    const { manifest, document, history, historyLines, assets } = await read();
    return {
      manifest,
      document,
      history: JSON.stringify(history),
      historyLines: historyLines && Buffer.from(historyLines).toString("base64"),
      assets: Object.keys(assets),
    };
  } catch (err) {
    return { error: (err as Error).constructor.name, message: (err as Error).message };
  }
}

/** The platform's decoder as it is, each one made told to the mock returned. */
function countedDecoders() {
  const made = vi.fn();
  const Platform = DecompressionStream;
  vi.stubGlobal(
    "DecompressionStream",
    class extends Platform {
      constructor(format: CompressionFormat) {
        super(format);
        made(format);
      }
    },
  );
  return made;
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("unpackProjectAsync", () => {
  const lines = encodeNdjsonBytes(moves(3000));
  const deflated = deflateSync(lines);
  const zeros = deflateSync(new Uint8Array(4 * 1024 * 1024));
  const cases: [string, Uint8Array][] = [
    ["a long history", packed(moves(3000))],
    ["an empty history", packed([])],
    ["a history inflating past its declared size", withHistoryBody(deflated, lines.length - 1)],
    ["a history short of its declared size", withHistoryBody(deflated, lines.length + 1)],
    ["a history of 4 MiB declaring 1 MiB", withHistoryBody(zeros, 1024 * 1024)],
    ["a history cut short", withHistoryBody(deflated.subarray(0, 2000), lines.length)],
    ["a history of bytes that are no DEFLATE", withHistoryBody(Uint8Array.of(0xff, 0xff, 7), 40)],
    [
      "a history with bytes after its end",
      withHistoryBody(Uint8Array.from([...deflated, 1, 2, 3]), lines.length),
    ],
  ];

  it.each(cases)("opens or refuses %s exactly as unpackProject", async (_, file) => {
    const expected = await outcome(() => unpackProject(file));
    expect(await outcome(() => unpackProjectAsync(file))).toEqual(expected);
  });

  it("inflates a sound history with the platform's decoder, not the script's", async () => {
    const read = vi.spyOn(ZipArchive.prototype, "read");
    const made = countedDecoders();
    const bundle = await unpackProjectAsync(packed(moves(3000)));
    expect(bundle.history).toHaveLength(3000);
    expect(made).toHaveBeenCalledWith("deflate-raw");
    expect(read.mock.calls.map(([name]) => name)).not.toContain("history.ndjson");
  });

  it("tells of a current file's deflated history before inflating it, and of no other", async () => {
    const made = countedDecoders();
    const told: [string, Uint8Array, number, number][] = [];
    const historyFound = (projectId: string, deflated: Uint8Array, size: number) =>
      told.push([projectId, deflated, size, made.mock.calls.length]);

    const bundle = await unpackProjectAsync(packed(moves(3000)), { historyFound });
    expect(told).toHaveLength(1);
    const [projectId, deflated, size, decodersBefore] = told[0]!;
    expect(projectId).toBe(manifest(6).projectId);
    expect(decodersBefore).toBe(0);
    expect(size).toBe(bundle.historyLines!.length);
    expect(Buffer.from(inflateSync(deflated)).equals(Buffer.from(bundle.historyLines!))).toBe(true);

    told.length = 0;
    const stored = rawZip([
      { name: "manifest.json", body: json(manifest(6, { snapshotSeq: 0 })), method: 0 },
      { name: "document.json", body: json(document()), method: 0 },
      { name: "history.ndjson", body: lines, method: 0 },
    ]);
    expect((await unpackProjectAsync(stored, { historyFound })).history).toHaveLength(3000);
    const refused = rawZip([
      { name: "manifest.json", body: json(manifest(6, { snapshotSeq: 0 })), method: 0 },
      { name: "document.json", body: json({ ...document(), id: "otro" }), method: 0 },
      { name: "history.ndjson", body: deflated, method: 8, size },
    ]);
    await expect(unpackProjectAsync(refused, { historyFound })).rejects.toThrow();
    expect(told).toEqual([]);
  });

  it("falls back to the script's decoder where the platform has none", async () => {
    vi.stubGlobal("DecompressionStream", undefined);
    const file = packed(moves(50));
    expect(await outcome(() => unpackProjectAsync(file))).toEqual(
      await outcome(() => unpackProject(file)),
    );
  });
});
