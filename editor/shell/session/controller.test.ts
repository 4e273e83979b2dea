import { unzipSync, zipSync } from "fflate";
import { createTextElement } from "../../canvas";
import { ASPECT_PRESETS, primaryArtboard, type AspectPreset, type Project } from "../../model";
import {
  SUMMARY_READ_BYTES,
  packProject,
  unpackProject,
  type InventoryEntry,
  type RecentEntry,
} from "../../project";
import { FS } from "../../platform";
import type { RecordedCall } from "../../platform/testing";
import { GENERIC_ERROR_MESSAGE } from "../messages/errors";
import { UNDECODABLE_IMAGE } from "./images";
import { THUMBNAIL_DELAY_MS } from "./thumbnailTimer";
import type { CloudServices, SearchResult, SyncStatus } from "./ports";
import { imageNameFromPath, mimeTypeForPath } from "./helpers";
import {
  HOME,
  T0,
  enc,
  fakeDrive,
  readHistorySeqs,
  settle,
  setup,
  storedRecents,
  workspacePath,
  type Setup,
} from "./fixtures";

process.env.TZ = "Europe/Madrid";

const preset = (id: string): AspectPreset => ASPECT_PRESETS.find((p) => p.id === id)!;
const FILE = `${HOME}/disco.vantile`;
type Options = { inflatedSize?: number };

function project(s: Setup): Project {
  const p = s.controller.api.project;
  if (!p) throw new Error("no hay proyecto abierto");
  return p;
}

async function created(s: Setup, p?: AspectPreset): Promise<Project> {
  await s.controller.api.create(p);
  return project(s);
}

/** A project saved to FILE, then the controller as it was. */
async function savedFile(s: Setup): Promise<Project> {
  await created(s);
  s.bridge.dialogAnswers.push(FILE);
  expect(await s.controller.api.saveAs()).toBe(true);
  return project(s);
}

function inventoryEntry(p: Project, localPath: string | null = null): InventoryEntry {
  return {
    projectId: p.id,
    name: p.name ?? "Sin título",
    updatedAt: p.updatedAt,
    openedAt: null,
    copies: { workspace: true, localPath, driveFileId: null },
    driveUnverified: false,
  };
}

describe("the edit chain", () => {
  it("does nothing without a project", async () => {
    const s = await setup();
    const before = s.controller.api;
    await before.edit({ type: "project.update", before: {} as never, after: {} as never });
    expect(s.controller.api.project).toBeNull();
    expect(s.controller.api.revision).toBe(before.revision);
  });

  it("keeps both of two quick edits of one record", async () => {
    const s = await setup();
    const p = await created(s);
    const id = p.primaryArtboardId;
    const api = s.controller.api;
    // Neither is awaited: the second must be built on the document the first leaves.
    api.updateArtboard(id, { name: "Portada" });
    api.updateArtboard(id, { orientation: "horizontal" });
    api.renameProject("Disco");
    api.setLoopDuration(3000);
    await settle();
    const now = project(s);
    expect(primaryArtboard(now)).toMatchObject({ name: "Portada", orientation: "horizontal" });
    expect(now).toMatchObject({ name: "Disco", loopDurationMs: 3000 });
    expect(s.controller.api.historyEntries).toHaveLength(4);
  });

  it("applies an edit queued before another project opens to the project it was made for", async () => {
    const s = await setup();
    const first = await created(s);
    s.controller.api.renameProject("Primero");
    await s.controller.api.create();
    expect(project(s).id).not.toBe(first.id);
    expect(project(s).name).not.toBe("Primero");
    await s.controller.api.openKnown(inventoryEntry(first));
    expect(project(s)).toMatchObject({ id: first.id, name: "Primero" });
  });

  it("writes the entry held back for merging when asked to, as the window's close does", async () => {
    const s = await setup();
    const p = await created(s);
    s.controller.api.setLoopDuration(4500);
    await s.controller.api.flushPending();
    expect(await readHistorySeqs(s.bridge, p.id)).toEqual([1]);
  });

  it("reports a failed edit and still runs the next one", async () => {
    const s = await setup();
    const p = await created(s);
    const ghost = createTextElement("fantasma");
    const api = s.controller.api;
    const failed = api.edit({ type: "element.remove", element: ghost, index: 0 });
    const next = api.edit({ type: "element.add", element: createTextElement("Hola"), index: 0 });
    await failed;
    expect(s.controller.api.error?.headline).toBe("Ese cambio no se ha podido aplicar");
    await next;
    expect(project(s).elements.map((e) => e.type)).toEqual(["text"]);
    expect(project(s).id).toBe(p.id);
  });

  it("stores null for a blank name and skips renames and loop lengths that change nothing", async () => {
    const s = await setup();
    await created(s);
    const api = s.controller.api;
    api.renameProject("   ");
    await settle();
    expect(project(s).name).toBeNull();
    const entries = s.controller.api.historyEntries.length;
    api.renameProject("");
    api.setLoopDuration(project(s).loopDurationMs);
    await settle();
    expect(s.controller.api.historyEntries).toHaveLength(entries);
  });

  it("merges loop lengths changed within the coalescing window", async () => {
    const s = await setup();
    await created(s);
    s.controller.api.setLoopDuration(2500);
    await settle();
    await s.timers.advance(300);
    s.controller.api.setLoopDuration(3500);
    await settle();
    const entries = s.controller.api.historyEntries;
    expect(entries).toHaveLength(1);
    expect(entries[0]!.mergeKey).toBe("project:loop");
    expect(project(s).loopDurationMs).toBe(3500);
  });
});

describe("artboards and selection", () => {
  it("makes a new artboard the active one and falls back to the primary when it goes", async () => {
    const s = await setup();
    const p = await created(s);
    s.controller.api.addArtboard(preset("9-16"));
    await settle();
    const added = s.controller.api.activeArtboard!;
    expect(added).toMatchObject({ name: "Stories y Reels · 9:16", orientation: "vertical" });
    expect(added.background).toEqual(primaryArtboard(p).background);

    s.controller.api.removeArtboard(p.primaryArtboardId);
    await settle();
    expect(project(s).artboards).toHaveLength(2);

    s.controller.api.removeArtboard(added.id);
    await settle();
    expect(project(s).artboards).toHaveLength(1);
    expect(s.controller.api.activeArtboard!.id).toBe(p.primaryArtboardId);
  });

  it("prunes the selection to the elements still in the project", async () => {
    const s = await setup();
    await created(s);
    const a = createTextElement("A");
    const b = createTextElement("B");
    await s.controller.api.edit({ type: "element.add", element: a, index: 0 });
    await s.controller.api.edit({ type: "element.add", element: b, index: 1 });
    s.controller.api.setSelection([a.id, b.id]);
    expect(s.controller.api.selected).toBeNull();
    await s.controller.api.edit({ type: "element.remove", element: b, index: 1 });
    expect(s.controller.api.selection).toEqual([a.id]);
    expect(s.controller.api.selected).toBe(a.id);
    s.controller.api.toggleSelect(a.id);
    expect(s.controller.api.selection).toEqual([]);
  });

  it("never selects a piece whose adding edit failed", async () => {
    const s = await setup();
    await created(s);
    const api = s.controller.api;
    const a = createTextElement("A");
    await api.edit({ type: "element.add", element: a, index: 0 });
    // An add that cannot apply (the index is past the end), then its caller selects the piece.
    const lost = createTextElement("B");
    await api.edit({ type: "element.add", element: lost, index: 5 });
    expect(s.controller.api.error).not.toBeNull();
    s.controller.api.select(lost.id);
    expect(s.controller.api.selection).toEqual([]);
    s.controller.api.setSelection([a.id, lost.id]);
    expect(s.controller.api.selection).toEqual([a.id]);
    s.controller.api.toggleSelect(lost.id);
    expect(s.controller.api.selection).toEqual([a.id]);
  });
});

describe("the thumbnail timer", () => {
  it("refreshes the thumbnail and the recent once per quiet period after edits", async () => {
    const s = await setup();
    const p = await created(s);
    const openedAt = (await storedRecents(s.host))[0]!.openedAt;
    for (const name of ["a", "b", "c"]) {
      s.controller.api.renameProject(name);
      await settle();
      await s.timers.advance(THUMBNAIL_DELAY_MS - 1000);
    }
    expect(s.host.thumbnails).toBe(0);
    await s.timers.advance(1000);
    expect(s.host.thumbnails).toBe(1);
    expect(await s.bridge.files.read(workspacePath(p.id, "thumbnail.png"))).toEqual(enc("PNG"));
    const [recent] = await storedRecents(s.host);
    expect(recent).toMatchObject({ projectId: p.id, name: "c" });
    expect(recent!.openedAt > openedAt).toBe(true);
    await s.timers.advance(THUMBNAIL_DELAY_MS * 2);
    expect(s.host.thumbnails).toBe(1);
  });
});

describe("creating and opening", () => {
  it("names new projects after the recents", async () => {
    const s = await setup();
    expect((await created(s, preset("1-1"))).name).toBe("Sin título");
    expect((await created(s)).name).toBe("Sin título 2");
    expect((await created(s)).name).toBe("Sin título 3");
    expect((await storedRecents(s.host)).map((r) => r.name)).toEqual([
      "Sin título 3",
      "Sin título 2",
      "Sin título",
    ]);
  });

  it("takes a square preset as vertical and a wide one as horizontal", async () => {
    const s = await setup();
    expect(primaryArtboard(await created(s, preset("1-1"))).orientation).toBe("vertical");
    expect(primaryArtboard(await created(s, preset("16-9"))).orientation).toBe("horizontal");
  });

  it.each<[string, (s: Setup) => Promise<void>, string, string]>([
    [
      "a corrupt file",
      (s) => s.bridge.files.write(FILE, enc("no es un zip"), false),
      "Este proyecto no se puede abrir",
      "El archivo está dañado",
    ],
    [
      "a file of a newer version",
      async (s) => {
        const bundle = unpackProject((await s.bridge.files.read(FILE))!);
        const newer = { ...bundle.manifest, schemaVersion: 99 };
        await s.bridge.files.write(FILE, packProject({ ...bundle, manifest: newer }), false);
      },
      "Este proyecto es de una versión más nueva",
      "Actualiza la app",
    ],
    [
      "a read the system refuses",
      async (s) => s.bridge.failWhen((c) => c.key === "plugin:fs|read_file", "Permiso denegado"),
      "Algo ha fallado",
      "(Permiso denegado)",
    ],
  ])("keeps the open project and shows the banner for %s", async (_n, spoil, headline, detail) => {
    const s = await setup();
    const open = await savedFile(s);
    await spoil(s);
    await s.controller.api.openLocalFile(FILE);
    const api = s.controller.api;
    expect(api.busy).toBe(false);
    expect(api.error?.headline).toBe(headline);
    expect(api.error?.detail).toContain(detail);
    expect(api.project?.id).toBe(open.id);
    // The project left open still takes edits.
    api.renameProject("Sigue");
    await settle();
    expect(project(s).name).toBe("Sigue");
  });

  it.each([
    ["with its project open", true],
    ["with no workspace of its project", false],
  ])(
    "leaves the workspace alone when a file is refused once its history is inflated, %s",
    async (_n, open) => {
      const s = await setup();
      const p = await savedFile(s);
      s.controller.api.renameProject("Maqueta");
      await s.controller.api.flushPending();
      if (!open) {
        await created(s);
        await s.bridge.files.remove(workspacePath(p.id), true);
      }
      const history = await s.bridge.files.read(workspacePath(p.id, "history.ndjson"));
      // More entries than any file may hold: found only while the inflated lines are read.
      const files = unzipSync((await s.bridge.files.read(FILE))!);
      files["history.ndjson"] = new TextEncoder().encode(
        `{"seq":0,"op":0,"kind":0}\n`.repeat(500_001),
      );
      await s.bridge.files.write(FILE, zipSync(files), false);

      await s.controller.api.openLocalFile(FILE);
      expect(s.controller.api.error?.headline).toBe("Este proyecto no se puede abrir");
      expect(project(s).id === p.id).toBe(open);
      // Nothing of the refused file is still on its way.
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (open) {
        expect(history).not.toBeNull();
        expect(await s.bridge.files.read(workspacePath(p.id, "history.ndjson"))).toEqual(history);
        expect(await s.bridge.files.list(workspacePath(p.id))).toEqual(
          expect.not.arrayContaining([expect.objectContaining({ name: "history.opening.tmp" })]),
        );
      } else expect(await s.host.listWorkspaces()).not.toContain(p.id);
    },
  );

  /** A file saved with a history, and a new project open instead of it. */
  async function savedThenLeft() {
    const s = await setup();
    const p = await savedFile(s);
    s.controller.api.renameProject("Maqueta");
    s.bridge.dialogAnswers.push(FILE);
    expect(await s.controller.api.saveAs()).toBe(true);
    const lines = unzipSync((await s.bridge.files.read(FILE))!)["history.ndjson"]!;
    await s.controller.api.create();
    return { s, p, lines };
  }

  it.each([
    ["inflated by the host", false],
    ["written by the session when the host refuses to inflate it", true],
  ])("opens a file with its history %s", async (_n, refused) => {
    const { s, p, lines } = await savedThenLeft();
    const inflating = (call: RecordedCall) =>
      call.key === FS.writeFile && (call.args.options as Options).inflatedSize !== undefined;
    if (refused) s.bridge.failWhen(inflating, "No se pudo escribir: sin espacio");
    s.bridge.calls.length = 0;

    await s.controller.api.openLocalFile(FILE);
    expect(project(s).name).toBe("Maqueta");
    expect(await s.bridge.files.read(workspacePath(p.id, "history.ndjson"))).toEqual(lines);
    expect(await s.bridge.files.read(workspacePath(p.id, "history.opening.tmp"))).toBeNull();
    const staged = s.bridge.calls.filter(inflating);
    expect(staged.map((c) => (c.args.options as Options).inflatedSize)).toEqual([lines.length]);
    const linesSent = s.bridge
      .callsTo(FS.writeFile)
      .filter((c) => c.bytes && Buffer.from(c.bytes).equals(Buffer.from(lines)));
    expect(linesSent).toHaveLength(refused ? 1 : 0);
  });

  it("writes the history its file's own inflater read when the platform's gave up part-way", async () => {
    const { s, p, lines } = await savedThenLeft();
    // A decoder that gives a piece of nothing but zeros, then fails.
    vi.stubGlobal(
      "DecompressionStream",
      class {
        private readonly pipe = new TransformStream<Uint8Array, Uint8Array>({
          transform: (_chunk, control) => {
            control.enqueue(new Uint8Array(lines.length - 1));
            control.error(new Error("roto"));
          },
        });
        readonly readable = this.pipe.readable;
        readonly writable = this.pipe.writable;
      },
    );
    try {
      await s.controller.api.openLocalFile(FILE);
    } finally {
      vi.unstubAllGlobals();
    }
    expect(project(s).name).toBe("Maqueta");
    expect(await s.bridge.files.read(workspacePath(p.id, "history.ndjson"))).toEqual(lines);
    expect(await s.bridge.files.read(workspacePath(p.id, "history.opening.tmp"))).toBeNull();
  });

  it("opens a file over the open project's own workspace without writing any entry twice", async () => {
    const s = await setup();
    const p = await savedFile(s);
    s.controller.api.setLoopDuration(5000);
    await settle();
    // The entry is still held back for merging when the same file is opened again.
    await s.controller.api.openLocalFile(FILE);
    expect(s.controller.api.error).toBeNull();
    s.controller.api.renameProject("dos");
    await settle();
    await s.timers.advance(5000);
    const seqs = await readHistorySeqs(s.bridge, p.id);
    expect(new Set(seqs).size).toBe(seqs.length);
    expect(project(s).name).toBe("dos");
  });

  it("reopens a workspace-only project as unsaved and forgets one with no copy left", async () => {
    const s = await setup();
    const p = await savedFile(s);
    s.controller.api.renameProject("Maqueta");
    await settle();
    await s.controller.api.create();
    await s.controller.api.openKnown(inventoryEntry({ ...p, name: "Maqueta" }));
    expect(project(s)).toMatchObject({ id: p.id, name: "Maqueta", storage: { kind: "unsaved" } });

    await s.controller.api.create();
    await s.bridge.files.remove(workspacePath(p.id), true);
    await s.controller.api.openKnown(inventoryEntry({ ...p, name: "Maqueta" }));
    expect(s.controller.api.error?.detail).toContain("(«Maqueta» ya no está en este dispositivo)");
    expect((await storedRecents(s.host)).some((r) => r.projectId === p.id)).toBe(false);
    expect(s.controller.api.recents.some((r) => r.projectId === p.id)).toBe(false);
  });

  it("refuses a workspace whose document another program damaged, with the damaged-file banner", async () => {
    const s = await setup();
    const p = await created(s);
    await s.controller.api.create();
    const documentPath = `${workspacePath(p.id)}/document.json`;
    const stored = JSON.parse(new TextDecoder().decode((await s.bridge.files.read(documentPath))!));
    delete stored.artboards[0].background;
    await s.bridge.files.write(
      documentPath,
      new TextEncoder().encode(JSON.stringify(stored)),
      false,
    );
    await s.controller.api.openKnown(inventoryEntry(p));
    expect(s.controller.api.error).toMatchObject({ headline: "Este proyecto no se puede abrir" });
    expect(s.controller.api.project?.id).not.toBe(p.id);
  });

  it("reopens after a crash mid-edit with every edit that reached the disk", async () => {
    const s = await setup();
    const p = await created(s);
    s.controller.api.renameProject("A");
    await settle();
    await s.timers.advance(1000);
    s.controller.api.setLoopDuration(4000);
    await settle();
    await s.timers.advance(1000);
    // The program dies here; a new run opens the project from its recent entry.
    const again = await setup({ bridge: s.bridge });
    const recent = again.controller.api.recents.find((r) => r.projectId === p.id)!;
    await again.controller.api.openRecent(recent);
    expect(project(again)).toMatchObject({ id: p.id, name: "A", loopDurationMs: 4000 });
    expect(again.controller.api.canUndo).toBe(true);
  });
});

describe("the project inventory", () => {
  const id = (n: number) => n.toString(36).padStart(16, "0");
  const at = (n: number) => new Date(T0 + n * 60_000).toISOString();

  /** A workspace as a session leaves it: its manifest and its document, maybe damaged. */
  async function workspace(
    s: Setup,
    n: number,
    files: { manifest?: string | null; document?: string | null } = {},
  ): Promise<void> {
    const projectId = id(n);
    await s.bridge.files.mkdir(workspacePath(projectId), true);
    const manifest =
      files.manifest !== undefined
        ? files.manifest
        : JSON.stringify({ schemaVersion: 6, projectId, createdAt: at(0), updatedAt: at(n) });
    const document =
      files.document !== undefined
        ? files.document
        : JSON.stringify({ id: projectId, name: `Disco ${n}`, elements: [] });
    if (manifest !== null)
      await s.bridge.files.write(workspacePath(projectId, "manifest.json"), enc(manifest), false);
    if (document !== null)
      await s.bridge.files.write(workspacePath(projectId, "document.json"), enc(document), false);
  }

  it("lists the readable workspaces, whatever their documents' size, with the recents", async () => {
    const s = await setup();
    await workspace(s, 1);
    // Its name comes after more than one batched read brings.
    const long = JSON.stringify({ elements: ["x".repeat(SUMMARY_READ_BYTES)], name: "Largo" });
    await workspace(s, 2, { document: long });
    await workspace(s, 3, { document: null });
    await workspace(s, 4, { manifest: null });
    await workspace(s, 5, { document: "{roto" });
    await workspace(s, 6, { manifest: JSON.stringify({ projectId: 6 }) });
    await workspace(s, 7, { document: JSON.stringify({ name: null }) });
    await s.host.recents.save([
      { projectId: id(1), name: "Antes", openedAt: at(9), location: { kind: "local", path: FILE } },
      { projectId: id(8), name: "Solo reciente", openedAt: at(8), location: { kind: "workspace" } },
    ]);
    const entries = await s.controller.api.loadInventory();
    expect(entries.map((e) => [e.projectId, e.name, e.updatedAt, e.openedAt, e.copies])).toEqual([
      [
        id(8),
        "Solo reciente",
        at(8),
        at(8),
        { workspace: false, localPath: null, driveFileId: null },
      ],
      [id(7), "Sin título", at(7), null, { workspace: true, localPath: null, driveFileId: null }],
      [id(2), "Largo", at(2), null, { workspace: true, localPath: null, driveFileId: null }],
      [id(1), "Disco 1", at(1), at(9), { workspace: true, localPath: FILE, driveFileId: null }],
    ]);
  });

  it("asks the bridge the same few times for 2 workspaces as for 60", async () => {
    const counts: number[] = [];
    for (const n of [2, 60]) {
      const s = await setup();
      for (let i = 1; i <= n; i++) await workspace(s, i);
      s.bridge.calls.length = 0;
      expect(await s.controller.api.loadInventory()).toHaveLength(n);
      counts.push(s.bridge.calls.length);
    }
    expect(counts[1]).toBe(counts[0]);
    expect(counts[0]).toBeLessThanOrEqual(4);
  });
});

describe("saving", () => {
  it("saves as a local file, and gives false when the dialog is cancelled", async () => {
    const s = await setup();
    const p = await created(s);
    expect(await s.controller.api.saveAs()).toBe(false);
    s.bridge.dialogAnswers.push(FILE);
    expect(await s.controller.api.saveAs()).toBe(true);
    expect(project(s).storage).toEqual({
      kind: "local",
      path: FILE,
      reason: "no has iniciado sesión en Google",
    });
    expect(unpackProject((await s.bridge.files.read(FILE))!).manifest.projectId).toBe(p.id);
    expect((await storedRecents(s.host))[0]!.location).toEqual({ kind: "local", path: FILE });
  });

  it("marks a save point, rewrites the file, and does nothing more when nothing changed", async () => {
    const s = await setup();
    await savedFile(s);
    s.controller.api.renameProject("Disco");
    await settle();
    const point = await s.controller.api.saveVersion("  ");
    expect(point?.label).toBe("Guardado 10:30");
    expect(point?.preview).toMatch(/^versions\/.+\.png$/);
    expect(s.controller.api.dirtySinceSave).toBe(false);
    expect(unpackProject((await s.bridge.files.read(FILE))!).document.name).toBe("Disco");

    const fileWrites = () =>
      s.bridge.callsTo("plugin:fs|write_file").filter((c) => c.args.path === `${FILE}.tmp`).length;
    const writes = fileWrites();
    const thumbnails = s.host.thumbnails;
    expect(await s.controller.api.saveVersion("Otra")).toBeNull();
    expect(fileWrites()).toBe(writes);
    expect(s.host.thumbnails).toBe(thumbnails);
    expect(s.controller.api.savePoints).toHaveLength(1);
  });

  it("restores a save point as one undoable step", async () => {
    const s = await setup();
    await created(s);
    const point = await s.controller.api.saveVersion("Inicio");
    s.controller.api.renameProject("Cambiado");
    await settle();
    await s.controller.api.restoreVersion(point!.id);
    expect(project(s).name).toBe("Sin título");
    expect(s.controller.api.historyEntries.at(-1)!.label).toBe("Volver a Inicio");
    await s.controller.api.undo();
    expect(project(s).name).toBe("Cambiado");
    expect(s.controller.api.canRedo).toBe(true);
  });
});

describe("writes that fail", () => {
  it("says changes are not being saved while a background write fails, until one succeeds", async () => {
    const s = await setup();
    await created(s);
    let full = true;
    const write = (key: string) => key === "plugin:fs|write_file" || key === "plugin:fs|rename";
    s.bridge.failWhen((c) => full && write(c.key), "No queda espacio en el disco", false);
    s.controller.api.renameProject("uno");
    await settle();
    await s.timers.advance(1000);
    expect(s.controller.api.error?.headline).toBe("Los cambios no se están guardando");
    expect(s.controller.api.error?.detail).toContain("(No queda espacio en el disco)");
    // A later edit's refresh does not hide it while writing still fails.
    s.controller.api.renameProject("dos");
    await settle();
    expect(s.controller.api.error?.headline).toBe("Los cambios no se están guardando");

    full = false;
    s.controller.api.renameProject("tres");
    await settle();
    await s.timers.advance(1000);
    expect(s.controller.api.error).toBeNull();
  });

  it("never writes into a project's folder after it was deleted", async () => {
    const s = await setup();
    const p = await created(s);
    s.controller.api.setLoopDuration(5000); // held back for merging
    await settle();
    await s.controller.api.deleteProject(inventoryEntry(p), {
      workspace: true,
      local: true,
      drive: true,
    });
    expect(s.controller.api.project).toBeNull();
    await s.timers.advance(10_000);
    expect(await s.bridge.files.kind(workspacePath(p.id))).toBeNull();
    expect(s.controller.api.recents).toEqual([]);
  });

  it("keeps the open project when only its file is deleted", async () => {
    const s = await setup();
    const p = await savedFile(s);
    await s.controller.api.deleteProject(inventoryEntry(p, FILE), {
      workspace: false,
      local: true,
      drive: false,
    });
    expect(s.controller.api.project?.id).toBe(p.id);
    expect(await s.bridge.files.kind(FILE)).toBeNull();
    expect((await storedRecents(s.host)).some((r) => r.projectId === p.id)).toBe(false);
  });
});

describe("images", () => {
  it("centres a dropped image on the point, names it and selects it", async () => {
    const s = await setup();
    await created(s, preset("1-1"));
    await s.bridge.files.write(`${HOME}/foto.png`, enc("IMG 200x100"), false);
    await s.controller.api.addImageAt(`${HOME}/foto.png`, { x: 0.5, y: 0.5 });
    const p = project(s);
    const element = p.elements.at(-1)!;
    expect(element).toMatchObject({ type: "image", name: "foto.png" });
    expect(element.box.x + element.box.width / 2).toBeCloseTo(0.5);
    expect(element.box.y + element.box.height / 2).toBeCloseTo(0.5);
    expect(s.controller.api.selection).toEqual([element.id]);
    const asset = Object.values(p.assets)[0]!;
    expect(asset).toMatchObject({ mimeType: "image/png", width: 200, height: 100, byteSize: 11 });
    expect(asset.source).toEqual({ kind: "userFile", originalName: "foto.png" });
    expect(s.host.stored.has(asset.id)).toBe(true);
    expect(s.controller.api.historyEntries).toHaveLength(2);
  });

  it("shows an image that cannot be decoded in the banner", async () => {
    const s = await setup();
    await created(s);
    await s.bridge.files.write(`${HOME}/roto.png`, enc("basura"), false);
    await s.controller.api.addImageAt(`${HOME}/roto.png`);
    expect(s.controller.api.error).toEqual({
      ...GENERIC_ERROR_MESSAGE,
      detail: `${GENERIC_ERROR_MESSAGE.detail} (${UNDECODABLE_IMAGE})`,
    });
    expect(project(s).elements).toEqual([]);
  });

  // An action that began before the refusal and ends after it: making a new project, whose
  // recent entry is written after it shows, and an edit waiting for its history write.
  it.each(["create", "edit"] as const)(
    "keeps a refusal shown while an earlier action (%s) ends",
    async (earlier) => {
      const s = await setup();
      if (earlier === "edit") await created(s);
      await s.bridge.files.write(`${HOME}/roto.png`, enc("basura"), false);
      let release = () => {};
      const held = new Promise<void>((resolve) => (release = resolve));
      let holding = false;
      if (earlier === "create") {
        const load = s.host.recents.load.bind(s.host.recents);
        s.host.recents.load = async () => {
          if (s.controller.api.project) await held;
          return load();
        };
      } else {
        const write = s.bridge.files.write.bind(s.bridge.files);
        s.bridge.files.write = async (path, data, append) => {
          if (append) {
            holding = true;
            await held;
          }
          return write(path, data, append);
        };
      }
      const running =
        earlier === "create"
          ? s.controller.api.create()
          : s.controller.api.edit({
              type: "element.add",
              element: createTextElement("Hola"),
              index: 0,
            });
      await vi.waitFor(() =>
        expect(s.controller.api.project !== null && (earlier === "create" || holding)).toBe(true),
      );
      await s.controller.api.addImageAt(`${HOME}/roto.png`);
      expect(s.controller.api.error?.detail).toContain(UNDECODABLE_IMAGE);
      // The project being made is still being made.
      expect(s.controller.api.busy).toBe(earlier === "create");
      release();
      await running;
      expect(s.controller.api.error?.detail).toContain(UNDECODABLE_IMAGE);
      expect(s.controller.api.busy).toBe(false);
    },
  );

  // The screen shows a change as soon as the document holds it, not once the disk has it.
  it.each(["edit", "format", "undo"] as const)(
    "shows %s before its history write ends, and keeps it once written",
    async (step) => {
      const s = await setup();
      await created(s);
      if (step === "undo") {
        await s.controller.api.edit({
          type: "element.add",
          element: createTextElement("Hola"),
          index: 0,
        });
      }
      let release = () => {};
      const held = new Promise<void>((resolve) => (release = resolve));
      let holding = false;
      const write = s.bridge.files.write.bind(s.bridge.files);
      s.bridge.files.write = async (path, data, append) => {
        if (append && path.endsWith("history.ndjson")) {
          holding = true;
          await held;
        }
        return write(path, data, append);
      };
      const running =
        step === "edit"
          ? s.controller.api.edit({
              type: "element.add",
              element: createTextElement("Hola"),
              index: 0,
            })
          : step === "format"
            ? Promise.resolve(s.controller.api.addArtboard(preset("9-16")))
            : s.controller.api.undo();
      const shown = () => {
        const p = project(s);
        if (step === "edit") return p.elements.length === 1;
        if (step === "undo") return p.elements.length === 0 && s.controller.api.canRedo;
        return (
          p.artboards.length === 2 && s.controller.api.activeArtboard?.id === p.artboards[1]!.id
        );
      };
      await vi.waitFor(() => expect(holding).toBe(true));
      expect(shown()).toBe(true);
      release();
      await running;
      await settle();
      expect(shown()).toBe(true);
    },
  );

  it("tells a screen that failed on an edit's early news of the edit again once written", async () => {
    const s = await setup();
    await created(s);
    let failed = false;
    let toldAfter = 0;
    s.controller.subscribe(() => {
      if (project(s).elements.length !== 1) return;
      if (failed) toldAfter += 1;
      else {
        failed = true;
        throw new Error("pantalla rota");
      }
    });
    await s.controller.api.edit({
      type: "element.add",
      element: createTextElement("Hola"),
      index: 0,
    });
    await settle();
    expect(failed).toBe(true);
    expect(toldAfter).toBeGreaterThan(0);
    expect(s.controller.api.error).toBeNull();
  });

  it("shows an undo that brings back an image only once the image is loaded", async () => {
    const s = await setup();
    await savedFile(s);
    await s.bridge.files.write(`${HOME}/a.png`, enc("IMG 10x10"), false);
    await s.controller.api.addImageAt(`${HOME}/a.png`);
    const element = project(s).elements[0]!;
    const asset = Object.values(project(s).assets)[0]!;
    await s.controller.api.edit({ type: "element.remove", element, index: 0 });
    await s.controller.api.edit({ type: "asset.remove", asset });
    s.bridge.dialogAnswers.push(FILE);
    expect(await s.controller.api.saveAs()).toBe(true);
    // Opened afresh, the image is in no asset yet: the undo brings it back.
    const again = await setup({ bridge: s.bridge });
    await again.controller.api.openLocalFile(FILE);
    expect(again.host.stored.size).toBe(0);
    const storedWhenShown: boolean[] = [];
    again.controller.subscribe(() => {
      if (again.controller.api.project?.assets[asset.id])
        storedWhenShown.push(again.host.stored.has(asset.id));
    });
    await again.controller.api.undo();
    expect(storedWhenShown.length).toBeGreaterThan(0);
    expect(storedWhenShown.every(Boolean)).toBe(true);
  });

  it("counts an action as ended once, even when showing its end fails", async () => {
    const s = await setup();
    // A screen that fails once on the news that the first project is made.
    let armed = true;
    s.controller.subscribe(() => {
      if (armed && s.controller.api.project && !s.controller.api.busy) {
        armed = false;
        throw new Error("pantalla rota");
      }
    });
    const first = (await created(s)).id;
    expect(armed).toBe(false);
    // The next action is busy from its start to its end, past showing its new project.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const load = s.host.recents.load.bind(s.host.recents);
    let holding = false;
    s.host.recents.load = async () => {
      if (project(s).id !== first) {
        holding = true;
        await held;
      }
      return load();
    };
    const creating = s.controller.api.create();
    await vi.waitFor(() => expect(holding).toBe(true));
    expect(s.controller.api.busy).toBe(true);
    release();
    await creating;
    expect(s.controller.api.busy).toBe(false);
  });

  it("loads every readable image of a project it opens, skipping the rest", async () => {
    const s = await setup();
    await savedFile(s);
    await s.bridge.files.write(`${HOME}/a.png`, enc("IMG 10x10"), false);
    await s.controller.api.addImageAt(`${HOME}/a.png`);
    const assetId = Object.keys(project(s).assets)[0]!;
    await s.controller.api.saveVersion();
    const again = await setup({ bridge: s.bridge });
    // What the screens see the first time they are shown the project.
    let storedWhenShown: string[] | null = null;
    again.controller.subscribe(() => {
      if (storedWhenShown === null && again.controller.api.project)
        storedWhenShown = [...again.host.stored.keys()];
    });
    await again.controller.api.openLocalFile(FILE);
    expect([...again.host.stored.keys()]).toEqual([assetId]);
    expect(storedWhenShown).toEqual([assetId]);
  });

  it("loads an image that undo, redo or a save point brings back after the project was opened", async () => {
    const s = await setup();
    const p = await created(s);
    await s.bridge.files.write(`${HOME}/a.png`, enc("IMG 10x10"), false);
    await s.controller.api.addImageAt(`${HOME}/a.png`);
    const assetId = Object.keys(project(s).assets)[0]!;
    const mark = await s.controller.api.saveVersion("Con foto");
    await s.controller.api.undo();
    await s.controller.api.undo();
    expect(project(s).assets).toEqual({});
    await s.controller.api.flushPending();

    // A later run opens the project without the image, then each way brings it back.
    for (const back of ["redo", "restore"] as const) {
      const again = await setup({ bridge: s.bridge });
      const recent = again.controller.api.recents.find((r) => r.projectId === p.id)!;
      await again.controller.api.openRecent(recent);
      expect(again.host.stored.size).toBe(0);
      if (back === "redo") await again.controller.api.redo();
      else await again.controller.api.restoreVersion(mark!.id);
      expect(Object.keys(project(again).assets)).toEqual([assetId]);
      expect([...again.host.stored.keys()]).toEqual([assetId]);
      // Back to the project without it for the next way.
      await again.controller.api.undo();
      expect(project(again).assets).toEqual({});
      await again.controller.api.flushPending();
      again.controller.dispose();
    }
  });

  it.each<[string, string, string]>([
    ["/fotos/portada.PNG", "portada.PNG", "image/png"],
    ["C:\\fotos\\gira.jpeg", "gira.jpeg", "image/jpeg"],
    ["/tmp/1234567.webp", "Imagen", "image/webp"],
    ["/tmp/3f2a9c1e-77b4-4d2a.gif", "Imagen", "image/gif"],
    ["/tmp/.png", "Imagen", "image/png"],
    ["/tmp/abcdef0123456789.png", "Imagen", "image/png"],
    ["/tmp/abcdef012345678.png", "abcdef012345678.png", "image/png"],
    ["/tmp/sin-extension", "Imagen", "application/octet-stream"],
    ["/tmp/cartel.tiff-raro", "Imagen", "application/octet-stream"],
  ])("names %s", (path, name, mime) => {
    expect(imageNameFromPath(path)).toBe(name);
    expect(mimeTypeForPath(path)).toBe(mime);
  });
});

describe("the upload binding", () => {
  it("waits for a pending upload before binding the next project and ignores the old binding", async () => {
    const s = await setup({ drive: fakeDrive() });
    expect(s.controller.api.drive).toMatchObject({ signedIn: true, available: true });
    expect(s.controller.api.drive.cuenta?.displayName).toBe("Ana");
    await created(s);
    const first = s.cloud.bindings[0]!;
    s.controller.api.renameProject("uno");
    await settle();
    expect(s.controller.api.drive.status).toEqual({ kind: "pending" });

    let release!: () => void;
    first.gate = new Promise((resolve) => (release = resolve));
    const opening = s.controller.api.create();
    await settle();
    expect(s.cloud.bindings).toHaveLength(1);
    release();
    await opening;
    expect(first.flushes).toBe(1);
    expect(first.stopped).toBe(true);
    expect(s.cloud.bindings).toHaveLength(2);
    first.report({ kind: "offline", since: 0, attempts: 3 });
    expect(s.controller.api.drive.status).toEqual({ kind: "synced", at: 0 });
  });

  it("hands the same drive part across edits that change nothing it shows, and a new one when they do", async () => {
    const s = await setup({ drive: fakeDrive() });
    await created(s);
    s.controller.api.renameProject("uno");
    await settle();
    const pending = s.controller.api;
    expect(pending.drive.status).toEqual({ kind: "pending" });
    s.controller.api.renameProject("dos");
    await settle();
    expect(s.controller.api).not.toBe(pending);
    expect(s.controller.api.project?.name).toBe("dos");
    expect(s.controller.api.drive).toBe(pending.drive);
    s.cloud.bindings[0]!.report({ kind: "offline", since: T0, attempts: 1 });
    expect(s.controller.api.drive).not.toBe(pending.drive);
    expect(s.controller.api.drive.status).toEqual({ kind: "offline", since: T0, attempts: 1 });
  });

  it("reads the notice again once an offline status has lasted a minute, with no new status", async () => {
    const s = await setup({ drive: fakeDrive() });
    const asked: number[] = [];
    const notice = s.cloud.noticeForStatus.bind(s.cloud);
    const cloud: Pick<CloudServices, "noticeForStatus"> = s.cloud;
    cloud.noticeForStatus = (status: SyncStatus, now: number) => {
      asked.push(now - T0);
      return notice(status);
    };
    await created(s);
    s.cloud.bindings[0]!.report({ kind: "offline", since: T0 + 1000, attempts: 6 });
    void s.controller.api.drive.notice;
    await s.timers.advance(60_999);
    void s.controller.api.drive.notice;
    expect(asked.at(-1)).toBeLessThan(61_000);
    await s.timers.advance(1);
    void s.controller.api.drive.notice;
    expect(asked.at(-1)).toBe(61_000);
    // Once long it stays long: nothing more to wait for.
    const count = asked.length;
    await s.timers.advance(120_000);
    void s.controller.api.drive.notice;
    expect(asked).toHaveLength(count);
  });

  it("shows a local status while signed out and after signing out", async () => {
    const s = await setup({ drive: fakeDrive(null) });
    await created(s);
    expect(s.controller.api.drive.status).toEqual({
      kind: "local",
      reason: "no has iniciado sesión en Google",
    });
    await s.controller.api.drive.signIn();
    expect(s.cloud.bindings).toHaveLength(0); // a cancelled sign-in does nothing
    expect(s.controller.api.error).toBeNull();
  });

  it("keeps in Drive a project opened while the stored account was still coming back", async () => {
    let restored!: (account: unknown) => void;
    const restore = new Promise<unknown>((resolve) => (restored = resolve));
    const s = await setup({ drive: { ...fakeDrive(), restore: () => restore } });
    await created(s);
    expect(s.controller.api.drive.status).toEqual({
      kind: "local",
      reason: "no has iniciado sesión en Google",
    });
    restored("cuenta");
    await settle();
    expect(s.controller.api.drive.signedIn).toBe(true);
    expect(s.cloud.bindings).toHaveLength(1);
    expect(s.cloud.bindings[0]!.stopped).toBe(false);
    expect(s.controller.api.drive.status).toEqual({ kind: "synced", at: 0 });
  });
});

describe("release import", () => {
  const RESULT: SearchResult = {
    provider: "itunes",
    providerId: "123",
    kind: "song",
    title: "Luz",
    artist: "Ana",
    album: null,
    releaseDate: "2026-01-01",
    durationMs: null,
    genre: null,
    artworkTemplate: "https://is1-ssl.mzstatic.com/image/thumb/x/{size}x{size}bb.jpg",
    externalUrl: null,
  };

  function coverPort(s: Setup, fail?: string): void {
    const side = 8;
    const pixels = new Uint8Array(side * side * 4);
    for (let i = 0; i < side * side; i++)
      pixels.set(i % 3 ? [200, 30, 60, 255] : [20, 40, 160, 255], i * 4);
    s.host.port = {
      fetchBytes: async () => {
        if (fail) throw new Error(fail);
        return enc("JPEG");
      },
      decodeImage: () => ({ width: side, height: side, pixels, handle: {} as never }),
    };
  }

  it("hides every visible element on the primary artboard and builds the card in one step", async () => {
    const s = await setup();
    const p = await created(s);
    coverPort(s);
    const a = createTextElement("A");
    const b = createTextElement("B");
    await s.controller.api.edit({ type: "element.add", element: a, index: 0 });
    await s.controller.api.edit({ type: "element.add", element: b, index: 1 });
    const primary = primaryArtboard(project(s));
    const overrides = { [a.id]: { visible: true }, [b.id]: { visible: true } };
    s.controller.api.updateArtboard(primary.id, { overrides });
    await settle();

    await s.controller.api.importFromSearch(RESULT, "clasica");
    expect(s.controller.api.error).toBeNull();
    const now = project(s);
    // Each hiding step is built on the one before: neither override is lost.
    expect(primaryArtboard(now).overrides[a.id]?.visible).toBe(false);
    expect(primaryArtboard(now).overrides[b.id]?.visible).toBe(false);
    expect(now.release).toMatchObject({ title: "Luz", artist: "Ana" });
    expect(s.controller.api.historyEntries.at(-1)!.label).toBe("Importar «Luz»");
    const cover = now.release!.coverAssetId;
    expect(s.host.stored.has(cover)).toBe(true);
    expect(await s.bridge.files.read(workspacePath(p.id, `assets/${cover}`))).toEqual(enc("JPEG"));

    await s.controller.api.undo();
    expect(project(s).release).toBeNull();
    await s.controller.api.redo();
    await s.controller.api.applyTemplate("minimal");
    expect(s.controller.api.historyEntries.at(-1)!.label).toMatch(/^Aplicar «.+»$/);
    expect(project(s).templateId).toBe("minimal");
  });

  it("downloads the cover while the new project is made, decodes it once that is open, and stores it before the card", async () => {
    const s = await setup();
    coverPort(s);
    const port = s.host.port!;
    const openAtDownload: (Project | null)[] = [];
    // The decoding holds the main thread: the steps of making the project must not queue behind.
    const openAtDecode: (string | null)[] = [];
    s.host.port = {
      fetchBytes: (url, signal) => {
        openAtDownload.push(s.controller.api.project);
        return port.fetchBytes(url, signal);
      },
      decodeImage: (bytes) => {
        openAtDecode.push(s.controller.api.project?.name ?? null);
        return port.decodeImage(bytes);
      },
    };
    await s.controller.api.importFromSearch(RESULT, "clasica", preset("9-16"));
    expect(openAtDownload).toEqual([null]);
    expect(openAtDecode).toEqual(["Luz"]);
    const now = project(s);
    expect(now.name).toBe("Luz");
    const cover = now.release!.coverAssetId;
    expect(await s.bridge.files.read(workspacePath(now.id, `assets/${cover}`))).toEqual(
      enc("JPEG"),
    );
  });

  it("keeps the project it made when the cover download fails", async () => {
    const s = await setup();
    coverPort(s, "sin conexión");
    await s.controller.api.importFromSearch(RESULT, "clasica", preset("9-16"));
    expect(project(s).name).toBe("Luz");
    expect(s.controller.api.error?.detail).toContain("(sin conexión)");
    expect(s.controller.api.busy).toBe(false);
  });
});

describe("Drive", () => {
  async function driveProject(s: Setup, fileId = "f1"): Promise<Project> {
    const p = await savedFile(s);
    s.cloud.files.set(fileId, (await s.bridge.files.read(FILE))!);
    await s.controller.api.drive.openFile(fileId);
    expect(project(s).storage).toMatchObject({ kind: "drive", fileId });
    return p;
  }

  it("saves a Drive project as a file and keeps it in Drive", async () => {
    const s = await setup({ drive: fakeDrive() });
    await driveProject(s);
    s.bridge.dialogAnswers.push(`${HOME}/copia.vantile`);
    expect(await s.controller.api.saveAs()).toBe(true);
    expect(project(s).storage.kind).toBe("drive");
    expect(await s.bridge.files.kind(`${HOME}/copia.vantile`)).toBe("file");
  });

  it("turns the open project local when its Drive file is deleted", async () => {
    const drive = fakeDrive();
    const s = await setup({ drive });
    const p = await driveProject(s, "f9");
    await s.controller.api.drive.deleteFile("f9");
    expect(s.controller.api.drive.status).toEqual({
      kind: "local",
      reason: "lo has borrado de Drive",
    });
    expect(project(s).storage).toEqual({ kind: "unsaved" });
    expect(s.cloud.trashed).toEqual(["f9"]);
    expect(drive.forgotten).toEqual(["f9"]);
    expect(s.controller.api.recents.find((r) => r.projectId === p.id)?.location).toEqual({
      kind: "workspace",
    });
    expect(s.cloud.bindings.at(-1)!.stopped).toBe(true);
  });

  it.each<[string, (s: Setup, p: Project) => Promise<void>, boolean]>([
    ["its Drive file is deleted", (s) => s.controller.api.drive.deleteFile("f9"), true],
    [
      "it is deleted with its Drive copy",
      (s, p) =>
        s.controller.api.deleteProject(
          { ...inventoryEntry(p), copies: { workspace: true, localPath: null, driveFileId: "f9" } },
          { workspace: false, local: false, drive: true },
        ),
      false,
    ],
  ])(
    "lets no upload under way put the project back on its Drive file when %s",
    async (_, remove, staysOpen) => {
      const drive = fakeDrive();
      const s = await setup({ drive });
      const p = await driveProject(s, "f9");
      const binding = s.cloud.bindings.at(-1)!;
      const upload = binding.startUpload("f9");
      const removing = remove(s, p);
      await settle();
      upload.finish();
      await removing;
      await settle();
      expect(binding.stopped).toBe(true);
      expect(drive.memoria.records.has(p.id)).toBe(false);
      expect(s.controller.api.project !== null).toBe(staysOpen);
      if (staysOpen) {
        expect(binding.session.project.storage).toEqual({ kind: "unsaved" });
        expect(s.controller.api.drive.status?.kind).toBe("local");
        // The next recent is recorded from where the project is.
        s.controller.api.renameProject("Después");
        await settle();
        await s.timers.advance(THUMBNAIL_DELAY_MS);
      }
      const onDrive = (await storedRecents(s.host)).filter((r) => r.location.kind === "drive");
      expect(onDrive).toEqual([]);
    },
  );

  it("shows the Drive failure and keeps the recent when Drive is the only copy", async () => {
    const s = await setup({ drive: fakeDrive() });
    const recent: RecentEntry = {
      projectId: "p0000000000000zz",
      name: "Nube",
      openedAt: new Date(0).toISOString(),
      location: { kind: "drive", fileId: "perdido" },
    };
    await s.host.recents.save([recent]);
    await s.controller.api.openRecent(recent);
    expect(s.controller.api.error?.detail).toContain("(Drive no responde)");
    expect(s.controller.api.project).toBeNull();
    expect(await storedRecents(s.host)).toEqual([recent]);
  });

  it("uploads a Drive project after signing in again, for the changes made while signed out", async () => {
    const s = await setup({ drive: fakeDrive() });
    await driveProject(s);
    await s.controller.api.drive.signOut();
    s.controller.api.renameProject("Sin conexión");
    await settle();
    await s.controller.api.drive.signIn();
    const binding = s.cloud.bindings.at(-1)!;
    expect(binding.stopped).toBe(false);
    expect(binding.dirty).toBe(1);
    expect(s.controller.api.drive.status).toEqual({ kind: "pending" });

    // "Guardar en Drive" while signed out signs in and waits for that same upload.
    await s.controller.api.drive.signOut();
    s.controller.api.renameProject("Otra vez");
    await settle();
    expect(await s.controller.api.saveToDrive()).toBe(true);
    const again = s.cloud.bindings.at(-1)!;
    expect(again).not.toBe(binding);
    expect([again.dirty, again.flushes]).toEqual([1, 1]);
  });
});

describe("more flows", () => {
  it("sets an image background in one step and gives the asset id", async () => {
    const s = await setup();
    const p = await created(s);
    expect(await s.controller.api.addBackgroundImage(p.primaryArtboardId)).toBeNull(); // cancelled
    await s.bridge.files.write(`${HOME}/fondo.jpg`, enc("IMG 30x40"), false);
    s.bridge.dialogAnswers.push(`${HOME}/fondo.jpg`);
    const id = await s.controller.api.addBackgroundImage(p.primaryArtboardId);
    expect(id).not.toBeNull();
    expect(primaryArtboard(project(s)).background).toEqual({
      type: "image",
      assetId: id,
      fit: "cover",
      effects: { blur: 0, grayscale: 0, brightness: 1, tint: null },
    });
    expect(project(s).assets[id!]?.mimeType).toBe("image/jpeg");
    expect(s.controller.api.historyEntries.map((e) => e.label)).toEqual(["Fondo de imagen"]);
    s.bridge.dialogAnswers.push(`${HOME}/fondo.jpg`);
    expect(await s.controller.api.addBackgroundImage("no-existe")).toBeNull();
  });

  it("passes an export's failure to the caller without touching busy or the banner", async () => {
    const s = await setup();
    const request = { format: "png", ratio: { a: 1, b: 1 }, orientation: "vertical" } as const;
    expect(await s.controller.api.exportArtboard(request, "Post")).toBeNull();
    await created(s);
    await expect(s.controller.api.exportArtboard(request, "Post")).rejects.toThrow(
      "La exportación no está disponible en esta versión",
    );
    expect(s.controller.api.error).toBeNull();
    expect(s.controller.api.busy).toBe(false);
  });

  it("undoes and redoes under the busy flag, marking the upload each time", async () => {
    const s = await setup({ drive: fakeDrive() });
    await created(s);
    const binding = s.cloud.bindings[0]!;
    await s.controller.api.undo(); // nothing to undo still marks it
    expect(binding.dirty).toBe(1);
    s.controller.api.renameProject("Uno");
    await settle();
    await s.controller.api.undo();
    expect(project(s).name).toBe("Sin título");
    await s.controller.api.redo();
    expect(project(s).name).toBe("Uno");
    expect(binding.dirty).toBe(4);
  });

  it("binds the open project on sign-in and goes local on sign-out", async () => {
    const s = await setup({ drive: { ...fakeDrive(), restore: async () => null } });
    await created(s);
    expect(s.controller.api.drive.signedIn).toBe(false);
    await s.controller.api.drive.signIn();
    expect(s.controller.api.drive.signedIn).toBe(true);
    expect(s.cloud.bindings).toHaveLength(1);
    expect(s.controller.api.drive.status).toEqual({ kind: "synced", at: 0 });
    expect(s.controller.api.drive.notice?.headline).toBe("synced");
    await s.controller.api.drive.signOut();
    expect(s.cloud.bindings[0]!.stopped).toBe(true);
    expect(s.controller.api.drive).toMatchObject({
      signedIn: false,
      cuenta: null,
      status: { kind: "local", reason: "no has iniciado sesión en Google" },
    });
  });

  it("hands conflict choices to the binding, and keeps the Drive copy by opening it again", async () => {
    const s = await setup({ drive: fakeDrive() });
    const p = await savedFile(s);
    s.cloud.files.set("f1", (await s.bridge.files.read(FILE))!);
    await s.controller.api.drive.openFile("f1");
    const first = s.cloud.bindings.at(-1)!;
    await s.controller.api.drive.resolveConflict({ kind: "keepLocal" });
    expect(first.resolved).toEqual([{ kind: "keepLocal" }]);
    s.controller.api.renameProject("Aquí");
    await settle();
    await s.controller.api.drive.resolveConflict({ kind: "keepRemote" });
    expect(first.stopped).toBe(true);
    expect(project(s)).toMatchObject({ id: p.id, name: p.name, storage: { kind: "drive" } });
    expect(s.cloud.bindings.at(-1)).not.toBe(first);
  });
});

describe("a failure in the middle of a flow", () => {
  const toFile = (c: { key: string; args: Record<string, unknown> }) =>
    c.key === "plugin:fs|rename" && c.args.newPath === FILE;

  it("leaves a failed save-as unsaved, with the system's message", async () => {
    const s = await setup();
    await created(s);
    s.bridge.failWhen(toFile, "El archivo está en uso por otro programa");
    s.bridge.dialogAnswers.push(FILE);
    expect(await s.controller.api.saveAs()).toBe(false);
    expect(project(s).storage).toEqual({ kind: "unsaved" });
    expect(s.controller.api.error?.detail).toContain("(El archivo está en uso por otro programa)");
    expect(await s.bridge.files.kind(`${FILE}.tmp`)).toBeNull();
  });

  it("keeps the save point when rewriting the file fails, and the next save writes it", async () => {
    const s = await setup();
    await savedFile(s);
    s.controller.api.renameProject("Disco");
    await settle();
    s.bridge.failWhen(toFile, "Disco extraíble retirado");
    expect(await s.controller.api.saveVersion("Uno")).toBeNull();
    expect(s.controller.api.error?.detail).toContain("(Disco extraíble retirado)");
    expect(s.controller.api.savePoints.map((p) => p.label)).toEqual(["Uno"]);
    s.controller.api.renameProject("Disco 2");
    await settle();
    expect((await s.controller.api.saveVersion("Dos"))?.label).toBe("Dos");
    expect(unpackProject((await s.bridge.files.read(FILE))!).document.name).toBe("Disco 2");
  });

  it("opens nothing when the new project's first snapshot cannot be written", async () => {
    const s = await setup();
    const open = await created(s);
    const elsewhere = (c: { key: string; args: Record<string, unknown> }) =>
      c.key === "plugin:fs|write_file" && !String(c.args.path).includes(open.id);
    s.bridge.failWhen(elsewhere, "Sin espacio");
    await s.controller.api.create();
    expect(s.controller.api.error?.headline).toBe("Algo ha fallado");
    expect(project(s).id).toBe(open.id);
    s.controller.api.renameProject("Sigue aquí");
    await settle();
    expect(project(s).name).toBe("Sigue aquí");
  });
});
