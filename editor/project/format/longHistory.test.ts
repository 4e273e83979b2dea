// A long history opens without reading its operations: each is read when it is used, and a
// damaged one deep in the file is passed over when it is reached.
import {
  decodeHistoryLines,
  encodeNdjson,
  encodeNdjsonBytes,
  MemoryWorkspaceStore,
  ProjectSession,
} from "../../history";
import type { HistoryEntry } from "../../history";
import { textElement } from "../../model/testing";
import { archive, AT, currentDocument, manifest } from "../tests/fixtures";
import { packProject } from "./pack";
import { unpackProject } from "./unpack";
import { workspaceCheck } from "./workspaceCheck";

const COUNT = 1000;
const DAMAGED = 300;
const base = textElement("t1", { text: "Hola" });
const added = (seq: number) => textElement(`n${String(seq).padStart(15, "0")}`);

/** A file whose every entry adds one text, all of them in the snapshot; one line is damaged. */
function longFile(): Uint8Array {
  const entries: HistoryEntry[] = [];
  for (let seq = 1; seq <= COUNT; seq++) {
    const element = seq === DAMAGED ? (({ box: _box, ...rest }) => rest)(added(seq)) : added(seq);
    // Each goes last, after the ones before it, so passing one over leaves the rest in place.
    const op = { type: "element.add", element, index: seq };
    const at = new Date(Date.UTC(2026, 0, 1, 0, 0, seq)).toISOString();
    entries.push({ seq, at, kind: "do", label: `Añadir ${seq}`, op } as HistoryEntry);
  }
  const elements = [base, ...entries.map((e) => added(e.seq))];
  return archive({
    "manifest.json": JSON.stringify(manifest(6, { snapshotSeq: COUNT })),
    "document.json": JSON.stringify(currentDocument({ elements })),
    "history.ndjson": encodeNdjson(entries),
  });
}

const options = (store: MemoryWorkspaceStore) => ({
  store,
  appVersion: "0.1.3",
  packProject: (b: Parameters<typeof packProject>[0]) => packProject(b, { now: () => AT }),
  checkWorkspace: workspaceCheck,
  timers: { setTimeout: () => 0, clearTimeout: () => undefined } as never,
});

async function open(bytes: Uint8Array) {
  const store = new MemoryWorkspaceStore();
  const session = await ProjectSession.fromBundle(
    unpackProject(bytes),
    { kind: "unsaved" },
    options(store),
  );
  return { session, store };
}

describe("a long history", () => {
  it("opens parsing only the manifest and the document", async () => {
    const bytes = longFile();
    const parse = vi.spyOn(JSON, "parse");
    try {
      const { session } = await open(bytes);
      expect(parse).toHaveBeenCalledTimes(2);
      expect(session.history.entries).toHaveLength(COUNT);
      expect(session.canUndo).toBe(true);
    } finally {
      parse.mockRestore();
    }
  });

  it("passes over the damaged entry when undo reaches it", async () => {
    const { session } = await open(longFile());
    let undone = 0;
    while (await session.undo()) undone++;
    expect(undone).toBe(COUNT - 1);
    // Only what the damaged step added stays: there is no readable step that takes it out.
    expect(session.project.elements.map((e) => e.id)).toEqual(["t1", added(DAMAGED).id]);
    let redone = 0;
    while (await session.redo()) redone++;
    expect(redone).toBe(COUNT - 1);
    expect(session.project.elements).toHaveLength(COUNT + 1);
  });

  it("writes its lines into the workspace as the file holds them and saves back equal", async () => {
    const bytes = longFile();
    const { session, store } = await open(bytes);
    const lines = new TextDecoder().decode((await store.read("history.ndjson"))!);
    expect(lines).toBe(new TextDecoder().decode(unpackProject(bytes).historyLines));
    const again = unpackProject(await session.pack());
    const first = unpackProject(bytes);
    expect(again.history).toEqual(first.history);
    // The damaged line goes back as it came, to be passed over again.
    expect(again.history).toHaveLength(COUNT);
    expect(again.document).toEqual(first.document);
    // Reopening the workspace reads it as the file was read: headers only.
    const parse = vi.spyOn(JSON, "parse");
    const reopened = await ProjectSession.reopen({ kind: "unsaved" }, options(store));
    expect(parse).toHaveBeenCalledTimes(2);
    parse.mockRestore();
    expect(reopened?.project).toEqual(session.project);
    expect(reopened?.history.entries.map((e) => e.seq)).toEqual(
      session.history.entries.map((e) => e.seq),
    );
    expect(await reopened?.undo()).toBe(true);
  });

  it("packs the workspace's log from its bytes as packing its entries would", async () => {
    const entry = (seq: number, element = added(seq)) =>
      encodeNdjson([
        {
          seq,
          at: AT.toISOString(),
          kind: "do",
          label: "Añadir",
          op: { type: "element.add", element, index: seq },
        } as HistoryEntry,
      ]);
    const { box: _box, ...boxless } = added(3);
    const history = [
      entry(1),
      // Written by another tool: it packs as this program writes it.
      entry(2).replace('{"type":"element.add",', '{ "type" : "element.add", '),
      "no es una entrada\n",
      // Damaged, but JSON: it goes back as it came, to be passed over again.
      entry(3, boxless as never),
      "\n",
      entry(4).slice(0, 80),
    ].join("");
    const { session, store } = await open(
      archive({
        "manifest.json": JSON.stringify(manifest(6, { snapshotSeq: 3 })),
        "document.json": JSON.stringify(currentDocument()),
        "history.ndjson": history,
      }),
    );
    const log = (await store.read("history.ndjson"))!;
    const packed = unpackProject(await session.pack()).historyLines!;
    const text = new TextDecoder();
    expect(text.decode(packed)).toBe(
      text.decode(encodeNdjsonBytes(decodeHistoryLines(log).entries)),
    );
    expect(text.decode(packed)).toBe(entry(1) + entry(2) + entry(3, boxless as never));
  });
});
