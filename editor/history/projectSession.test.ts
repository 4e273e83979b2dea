import { describe, expect, it } from "vitest";
import type { Project } from "../model";
import { OpConflictError } from "../model";
import { encodeNdjson } from "./ndjson";
import type { HistoryEntry } from "./historyEntry";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import type { ProjectBundle } from "./projectFiles";
import { withoutStorage } from "./projectFiles";
import { ProjectSession } from "./projectSession";
import {
  FakeClock,
  T0,
  addShapeOp,
  documentOf,
  fakePack,
  iso,
  loggedSeqs,
  moveOp,
  readText,
  sampleProject,
  sessionOptions,
} from "./fixtures";

const local = { kind: "local", path: "/tmp/p.vantile", reason: "sin sesión" } as const;

async function started() {
  const clock = new FakeClock();
  const store = new MemoryWorkspaceStore();
  const options = sessionOptions(store, clock);
  const session = await ProjectSession.start(sampleProject(), options);
  return { clock, store, options, session };
}

const xOf = (p: Project, id: string) => p.elements[p.elementIndex[id]!]!.box.x;

describe("starting a project", () => {
  it("leaves a snapshot and a manifest only, the manifest in its written form", async () => {
    const { store, session } = await started();
    expect(await store.list("")).toEqual(["document.json", "manifest.json"]);
    const manifest = await readText(store, "manifest.json");
    expect(manifest).toBe(
      [
        "{",
        '  "schemaVersion": 6,',
        '  "appVersion": "0.1.3",',
        `  "createdAt": "${iso(T0)}",`,
        `  "updatedAt": "${iso(T0)}",`,
        '  "projectId": "proyecto00000001",',
        '  "snapshotSeq": 0,',
        '  "savePoints": []',
        "}",
      ].join("\n"),
    );
    const document = JSON.parse((await readText(store, "document.json"))!);
    expect(document.storage).toBeUndefined();
    expect(document.elements).toEqual(session.project.elements);
    expect(session.project.storage).toEqual({ kind: "unsaved" });
  });
});

describe("writing the log as edits are made", () => {
  it("writes a 2 s drag as one line, 700 ms after the last move, on its own", async () => {
    const { clock, store, session } = await started();
    for (let t = 0; t <= 2000; t += 50) {
      await session.edit(moveOp(session.project, "a", 0.1 + t / 10000), { mergeKey: "move:a" });
      await clock.advance(50);
    }
    expect(await store.read("history.ndjson")).toBeNull();
    expect(session.pending).toBe(1);
    await clock.advance(649);
    expect(await store.read("history.ndjson")).toBeNull();
    await clock.advance(1);
    expect(await loggedSeqs(store)).toEqual([1]);
    expect(session.pending).toBe(0);
    expect(clock.scheduled).toBe(0);
  });

  it("tells of an edit, an undo and a redo before writing them, and writes them if the telling fails", async () => {
    const { store, session } = await started();
    const seen: [number, number][] = [];
    const taken = (fail: boolean) => () => {
      seen.push([session.currentSeq, session.pending]);
      if (fail) throw new Error("pantalla rota");
    };
    await session.edit(addShapeOp(session.project, "nuevo"), {}, taken(true));
    await session.undo(taken(false));
    await session.redo(taken(true));
    // Each was in the document, not yet on disk, when told of.
    expect(seen.map(([, pending]) => pending)).toEqual([1, 1, 1]);
    expect(await loggedSeqs(store)).toEqual([1, 2, 3]);
    expect(session.pending).toBe(0);
  });

  it("writes an unkeyed edit, an undo and a redo at once, a held-back entry with them", async () => {
    const { store, session } = await started();
    await session.edit(moveOp(session.project, "a", 0.2), { mergeKey: "move:a" });
    expect(await loggedSeqs(store)).toEqual([]);
    await session.edit(moveOp(session.project, "b", 0.2));
    expect(await loggedSeqs(store)).toEqual([1, 2]);
    expect(await session.undo()).toBe(true);
    expect(await session.redo()).toBe(true);
    expect(await loggedSeqs(store)).toEqual([1, 2, 3, 4]);
    expect(await session.redo()).toBe(false);
    expect(await loggedSeqs(store)).toEqual([1, 2, 3, 4]);
  });

  it("takes a written entry back out when an edit merges into it, never holding both", async () => {
    const { clock, store, session } = await started();
    await session.edit(moveOp(session.project, "a", 0.2), { mergeKey: "move:a" });
    await session.flush();
    expect(await loggedSeqs(store)).toEqual([1]);
    await clock.advance(300);
    await session.edit(moveOp(session.project, "a", 0.3), { mergeKey: "move:a" });
    expect(session.history.entries).toHaveLength(1);
    expect(await readText(store, "history.ndjson")).toBe("");
    await clock.advance(700);
    expect(await loggedSeqs(store)).toEqual([1]);
    const [line] = (await readText(store, "history.ndjson"))!.split("\n");
    expect(JSON.parse(line!).op.after.box.x).toBe(0.3);
    const reopened = await ProjectSession.reopen(local, sessionOptions(store, clock));
    expect(xOf(reopened!.project, "a")).toBe(0.3);
  });

  it("snapshots the document on the 200th entry, not before", async () => {
    const { store, session } = await started();
    const firstDocument = await readText(store, "document.json");
    for (let i = 1; i <= 199; i++) await session.edit(moveOp(session.project, "a", i / 1000));
    expect(await readText(store, "document.json")).toBe(firstDocument);
    await session.edit(moveOp(session.project, "a", 0.9));
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    expect(manifest.snapshotSeq).toBe(200);
    const document = JSON.parse((await readText(store, "document.json"))!);
    expect(document.elements[0].box.x).toBe(0.9);
  });

  it("rejects an operation that does not fit and writes nothing", async () => {
    const { store, session } = await started();
    await expect(session.edit(addShapeOp(session.project, "a"))).rejects.toThrow(OpConflictError);
    expect(session.history.entries).toHaveLength(0);
    expect(await store.read("history.ndjson")).toBeNull();
  });
});

describe("the writing steps on their own", () => {
  it("snapshots a held-back entry, rewrites the log as written and prunes a list", async () => {
    const { store, session } = await started();
    await session.edit(moveOp(session.project, "a", 0.2));
    await session.edit(moveOp(session.project, "a", 0.3), { mergeKey: "move:a" });
    await session.writeSnapshot();
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    expect(manifest.snapshotSeq).toBe(2);
    expect(await loggedSeqs(store)).toEqual([1]);

    await store.append("history.ndjson", new TextEncoder().encode('{"seq":2,"at'));
    await session.rewriteHistory();
    expect(await loggedSeqs(store)).toEqual([1]);
    expect(session.pending).toBe(1);

    const points = Array.from({ length: 21 }, (_, i) => ({
      id: `p${i}`,
      label: `v${i}`,
      at: iso(T0),
      seq: 0,
      preview: `versions/p${i}.webp`,
    }));
    await store.write("versions/p0.webp", new Uint8Array([1]));
    const kept = await session.podarPrevias(points);
    expect(kept.map((p) => p.preview)).toEqual([
      undefined,
      ...points.slice(1).map((p) => p.preview),
    ]);
    expect(await store.list("versions/")).toEqual([]);
    expect(session.savePoints).toEqual([]);
  });
});

describe("reopening a workspace", () => {
  /** A workspace with entries 1..15 whose snapshot holds the first `snapshotSeq`. */
  async function workspace(snapshotSeq: number, logTail = "") {
    const clock = new FakeClock();
    const store = new MemoryWorkspaceStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    let snapshot = "";
    for (let i = 1; i <= 15; i++) {
      await session.edit(moveOp(session.project, "a", i / 100));
      if (i === snapshotSeq) {
        await session.flush();
        snapshot = (await readText(store, "document.json"))!;
      }
    }
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    await store.write(
      "manifest.json",
      new TextEncoder().encode(JSON.stringify({ ...manifest, snapshotSeq })),
    );
    await store.write("document.json", new TextEncoder().encode(snapshot));
    if (logTail) await store.append("history.ndjson", new TextEncoder().encode(logTail));
    return { clock, store, expected: session.project };
  }

  it("applies the entries after the snapshot and can undo all of them", async () => {
    const { clock, store, expected } = await workspace(10);
    const session = (await ProjectSession.reopen(local, sessionOptions(store, clock)))!;
    expect(documentOf(session.project)).toEqual(documentOf(expected));
    expect(session.project.storage).toEqual(local);
    expect(session.history.undoable).toHaveLength(15);
    for (let i = 0; i < 15; i++) expect(await session.undo()).toBe(true);
    expect(xOf(session.project, "a")).toBe(0.1);
    expect(session.canUndo).toBe(false);
  });

  it("opens with the entries before a torn last line and before a line it cannot apply", async () => {
    const torn = '{"seq":16,"at":"2026-12-16T10:00:01.000Z","kind":"do","label":"x","op":{"ty';
    const strange = encodeNdjson([
      { seq: 16, at: iso(T0), kind: "do", label: "x", op: { type: "element.explode" } },
    ] as unknown as HistoryEntry[]);
    for (const tail of [torn, strange]) {
      const { clock, store, expected } = await workspace(10, tail);
      const session = (await ProjectSession.reopen(local, sessionOptions(store, clock)))!;
      expect(documentOf(session.project)).toEqual(documentOf(expected));
      await session.edit(moveOp(session.project, "b", 0.8));
      // The number a dropped line carried is not given out again.
      expect(session.currentSeq).toBe(tail === torn ? 16 : 17);
      // The new entry does not run into the broken line.
      const again = (await ProjectSession.reopen(local, sessionOptions(store, clock)))!;
      expect(documentOf(again.project)).toEqual(documentOf(session.project));
    }
  });

  it.each([
    ["{ roto", /manifest.json no es JSON válido/],
    ["null", /manifest.json no contiene un objeto/],
  ])("names the manifest when it holds %j", async (text, message) => {
    const { clock, store } = await workspace(10);
    await store.write("manifest.json", new TextEncoder().encode(text));
    await expect(ProjectSession.reopen(local, sessionOptions(store, clock))).rejects.toThrow(
      message,
    );
  });

  it("reads past a byte-order mark and answers null without a manifest or a document", async () => {
    const { clock, store, expected } = await workspace(10);
    const options = sessionOptions(store, clock);
    const manifest = (await store.read("manifest.json"))!;
    await store.write("manifest.json", new Uint8Array([0xef, 0xbb, 0xbf, ...manifest]));
    expect(documentOf((await ProjectSession.reopen(local, options))!.project)).toEqual(
      documentOf(expected),
    );
    await store.remove("manifest.json");
    expect(await ProjectSession.reopen(local, options)).toBeNull();
    const onlyManifest = new MemoryWorkspaceStore();
    await onlyManifest.write("manifest.json", manifest);
    expect(await ProjectSession.reopen(local, sessionOptions(onlyManifest, clock))).toBeNull();
  });
});

describe("opening a project file", () => {
  async function bundleOf(): Promise<{ bundle: ProjectBundle; expected: Project }> {
    const { session } = await started();
    // As read from a file: plain values, nothing shared with the session that made them.
    const snapshot = JSON.parse(JSON.stringify(withoutStorage(session.project)));
    await session.edit(addShapeOp(session.project, "c"));
    await session.edit(moveOp(session.project, "c", 0.6));
    const bundle: ProjectBundle = {
      manifest: {
        schemaVersion: 6,
        appVersion: "0.1.0",
        createdAt: iso(T0),
        updatedAt: iso(T0),
        projectId: snapshot.id,
        extra: { kept: true },
      },
      document: snapshot,
      history: JSON.parse(JSON.stringify(session.history.entries)),
      assets: { asset0000000001: new Uint8Array([1, 2]) },
      thumbnail: new Uint8Array([9]),
      previews: { "sp1.webp": new Uint8Array([3]) },
    };
    return { bundle, expected: session.project };
  }

  it("replays the file's entries and writes the file over the workspace", async () => {
    const { bundle, expected } = await bundleOf();
    const clock = new FakeClock();
    const store = new MemoryWorkspaceStore();
    await store.write("assets/older", new Uint8Array([5]));
    const session = await ProjectSession.fromBundle(bundle, local, sessionOptions(store, clock));
    expect(documentOf(session.project)).toEqual(documentOf(expected));
    expect(session.canUndo).toBe(true);
    expect(await store.list("assets/")).toEqual(["assets/asset0000000001", "assets/older"]);
    expect(await store.list("versions/")).toEqual(["versions/sp1.webp"]);
    expect(await loggedSeqs(store)).toEqual([1, 2]);
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    expect(manifest).toMatchObject({ appVersion: "0.1.0", snapshotSeq: 0, savePoints: [] });
    expect(Object.keys(manifest).slice(-3)).toEqual(["extra", "snapshotSeq", "savePoints"]);

    const reopened = (await ProjectSession.reopen(local, sessionOptions(store, clock)))!;
    expect(documentOf(reopened.project)).toEqual(documentOf(expected));
  });

  it.each([
    ["an entry that does not fit", { history: "conflict" }],
    ["an asset name that leaves its folder", { assets: { "../../fuera": new Uint8Array([1]) } }],
    ["a preview name with a folder", { previews: { "a/b.webp": new Uint8Array([1]) } }],
  ])("refuses a file with %s before writing anything", async (_, change) => {
    const { bundle } = await bundleOf();
    const broken: ProjectBundle =
      "history" in change
        ? {
            ...bundle,
            history: [...bundle.history, bundle.history[0]!].map((e, i) => ({ ...e, seq: i + 1 })),
          }
        : { ...bundle, ...change };
    const store = new MemoryWorkspaceStore();
    const failing = ProjectSession.fromBundle(
      broken,
      local,
      sessionOptions(store, new FakeClock()),
    );
    await expect(failing).rejects.toThrow("history" in change ? OpConflictError : /no válido/);
    expect(await store.list("")).toEqual([]);
  });
});

describe("packing", () => {
  it("writes a held-back entry first and carries every file of the workspace", async () => {
    const { store, session } = await started();
    await store.write("thumbnail.png", new Uint8Array([7]));
    await session.putAsset("huerfano0000001", new Uint8Array([1]));
    await session.edit(moveOp(session.project, "a", 0.4), { mergeKey: "move:a" });
    const packed = JSON.parse(new TextDecoder().decode(await session.pack()));
    expect(packed.history.map((e: HistoryEntry) => e.seq)).toEqual([1]);
    expect(packed.manifest.snapshotSeq).toBe(1);
    expect(packed.assets).toEqual(["huerfano0000001"]);
    expect(packed.thumbnail).toEqual([7]);
    expect(packed.document.storage).toBeUndefined();
    expect(packed.document.elements[0].box.x).toBe(0.4);
    expect(session.pending).toBe(0);
  });

  it("reads again only the lines added since the last pack, until the log is replaced", async () => {
    const clock = new FakeClock();
    const store = new MemoryWorkspaceStore();
    const packed: string[] = [];
    const session = await ProjectSession.start(sampleProject(), {
      ...sessionOptions(store, clock),
      packProject: (bundle) => {
        packed.push(new TextDecoder().decode(bundle.history as Uint8Array));
        return fakePack(bundle);
      },
    });
    await session.edit(moveOp(session.project, "a", 0.4));
    await session.edit(moveOp(session.project, "a", 0.5));
    await session.pack();
    // Behind the session's back, as its log's only writer never does: the first line gets its
    // keys in another order. A pack that reads that line again writes it as it should be.
    const reorderFirstLine = async () => {
      const [first, ...rest] = (await readText(store, "history.ndjson"))!.split("\n");
      const { seq, ...others } = JSON.parse(first) as HistoryEntry;
      const reordered = JSON.stringify({ ...others, seq });
      await store.write(
        "history.ndjson",
        new TextEncoder().encode([reordered, ...rest].join("\n")),
      );
      return { reordered, first };
    };
    const once = await reorderFirstLine();
    await session.edit(moveOp(session.project, "a", 0.6));
    await session.pack();
    expect(packed[1].split("\n")).toEqual([
      once.reordered,
      ...packed[0].split("\n").slice(1, 2),
      expect.any(String),
      "",
    ]);
    // Once the log is replaced, it is read whole again.
    await session.rewriteHistory();
    const twice = await reorderFirstLine();
    await session.pack();
    expect(packed[2].split("\n")[0]).toBe(twice.first);
    expect(packed[2].split("\n")).toHaveLength(4);
  });

  it("refuses an asset id that would leave the assets folder", async () => {
    const { session } = await started();
    await expect(session.putAsset("../manifest.json", new Uint8Array([1]))).rejects.toThrow(
      /no válido/,
    );
    await expect(session.readAsset("a/b")).rejects.toThrow(/no válido/);
  });
});
