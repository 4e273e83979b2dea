import { describe, expect, it } from "vitest";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { withoutStorage } from "./projectFiles";
import { ProjectSession } from "./projectSession";
import { FakeClock, T0, iso, moveOp, readText, sampleProject, sessionOptions } from "./fixtures";

async function started() {
  const clock = new FakeClock();
  const store = new MemoryWorkspaceStore();
  const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
  return { clock, store, session };
}

const preview = (format = "webp") => ({ bytes: new Uint8Array([1, 2, 3]), format });
const xOf = (s: ProjectSession) => s.project.elements[0]!.box.x;

describe("save points", () => {
  it("marks the first one even with an empty history, then only after a change", async () => {
    const { store, session } = await started();
    const first = await session.saveVersion("Guardado 10:00", { preview: preview() });
    expect(first).toMatchObject({ label: "Guardado 10:00", seq: 0 });
    expect(first!.preview).toBe(`versions/${first!.id}.webp`);
    expect(await session.saveVersion("otra vez", { preview: preview() })).toBeNull();
    expect(await store.list("versions/")).toEqual([first!.preview]);
    expect(session.dirtySinceSave).toBe(false);

    await session.edit(moveOp(session.project, "a", 0.3), { mergeKey: "move:a" });
    expect(session.dirtySinceSave).toBe(true);
    const second = await session.saveVersion("Segundo");
    expect(second).toMatchObject({ seq: 1 });
    expect(second!.preview).toBeUndefined();
    // A save point writes out the held-back entry and a snapshot first.
    expect(session.pending).toBe(0);
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    expect(manifest.snapshotSeq).toBe(1);
    expect(manifest.savePoints).toEqual([first, second]);
  });

  it("keeps the previews of the newest 20 save points that have one", async () => {
    const { store, session } = await started();
    const plain = await session.saveVersion("sin vista");
    const made = [];
    for (let i = 0; i < 22; i++) {
      await session.edit(moveOp(session.project, "a", i / 100));
      made.push((await session.saveVersion(`v${i}`, { preview: preview() }))!);
    }
    const points = session.savePoints;
    expect(points[0]).toEqual(plain);
    expect(points.slice(1, 3).map((p) => p.preview)).toEqual([undefined, undefined]);
    expect(points.slice(1, 3).map((p) => p.label)).toEqual(["v0", "v1"]);
    expect(points.slice(3).every((p) => p.preview !== undefined)).toBe(true);
    expect(await store.list("versions/")).toEqual(
      made
        .slice(2)
        .map((p) => p.preview)
        .sort(),
    );
  });

  it("prunes even when a preview file cannot be removed", async () => {
    const { store, session } = await started();
    const remove = store.remove.bind(store);
    store.remove = () => Promise.reject(new Error("disco ocupado"));
    for (let i = 0; i < 21; i++) {
      await session.edit(moveOp(session.project, "a", i / 100));
      await session.saveVersion(`v${i}`, { preview: preview() });
    }
    store.remove = remove;
    expect(session.savePoints.filter((p) => p.preview)).toHaveLength(20);
  });

  it.each([
    ["png", "image/png"],
    ["JPEG", "image/jpeg"],
    ["jpg", "image/webp"],
    ["webp", "image/webp"],
  ])("reads a .%s preview as %s", async (format, mime) => {
    const { session } = await started();
    const point = await session.saveVersion("v", { preview: preview(format) });
    expect(await session.readVersionPreview(point!.id)).toEqual({
      bytes: new Uint8Array([1, 2, 3]),
      mime,
    });
  });

  it("reads no preview for an unknown id, a point without one, or a missing file", async () => {
    const { store, session } = await started();
    const bare = await session.saveVersion("v");
    await session.edit(moveOp(session.project, "a", 0.5));
    const withFile = await session.saveVersion("w", { preview: preview() });
    await store.remove(withFile!.preview!);
    expect(await session.readVersionPreview("nada")).toBeNull();
    expect(await session.readVersionPreview(bare!.id)).toBeNull();
    expect(await session.readVersionPreview(withFile!.id)).toBeNull();
  });

  it("returns to a save point with one undoable edit, and undo and redo cross it", async () => {
    const { session } = await started();
    const point = (await session.saveVersion("Portada"))!;
    expect(await session.restoreVersion(point.id)).toBe(false);
    expect(session.history.entries).toHaveLength(0);

    for (const x of [0.2, 0.3, 0.4]) await session.edit(moveOp(session.project, "a", x));
    expect(await session.restoreVersion("nada")).toBe(false);
    expect(await session.restoreVersion(point.id)).toBe(true);
    const entries = session.history.entries;
    expect(entries).toHaveLength(4);
    expect(entries[3]).toMatchObject({ kind: "do", label: "Volver a Portada" });
    expect(xOf(session)).toBe(0.1);

    expect(await session.undo()).toBe(true);
    expect(xOf(session)).toBe(0.4);
    expect(await session.redo()).toBe(true);
    expect(xOf(session)).toBe(0.1);
    expect(await session.undo()).toBe(true);
    expect(await session.undo()).toBe(true);
    expect(xOf(session)).toBe(0.3);
  });

  it("renames and deletes save points, writing the manifest each time", async () => {
    const { store, session } = await started();
    const point = (await session.saveVersion("uno", { preview: preview() }))!;
    await store.write("manifest.json", new TextEncoder().encode("stale"));
    await session.renameVersion("nada", "x");
    expect(JSON.parse((await readText(store, "manifest.json"))!).savePoints).toEqual([point]);
    await session.renameVersion(point.id, "  Nombre nuevo ");
    expect(session.savePoints[0]!.label).toBe("  Nombre nuevo ");
    await session.deleteVersion(point.id);
    expect(session.savePoints).toEqual([]);
    expect(await store.list("versions/")).toEqual([]);
    expect(JSON.parse((await readText(store, "manifest.json"))!).savePoints).toEqual([]);
  });

  it.each(["thumbnail.png", "versions/../document.json", "../otro/document.json", "versions/a/b"])(
    "never reads or removes another file through a preview path %j from a file",
    async (path) => {
      const project = sampleProject();
      const point = { id: "sp1", label: "v", at: iso(T0), seq: 0, preview: path };
      const store = new MemoryWorkspaceStore();
      await store.write(path, new Uint8Array([4]));
      const session = await ProjectSession.fromBundle(
        {
          manifest: {
            schemaVersion: 6,
            appVersion: "0.1.3",
            createdAt: iso(T0),
            updatedAt: iso(T0),
            projectId: project.id,
            savePoints: Array.from({ length: 21 }, (_, i) =>
              i === 0 ? point : { ...point, id: `sp${i + 1}`, preview: `versions/sp${i + 1}.webp` },
            ),
          },
          document: withoutStorage(project),
          history: [],
          assets: {},
          thumbnail: null,
          previews: {},
        },
        { kind: "unsaved" },
        sessionOptions(store, new FakeClock()),
      );
      expect(await session.readVersionPreview("sp1")).toBeNull();
      await session.podarPrevias(session.savePoints);
      await session.deleteVersion("sp1");
      expect(await store.read(path)).toEqual(new Uint8Array([4]));
      expect(session.savePoints).toHaveLength(20);
    },
  );
});
