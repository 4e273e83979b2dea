import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import {
  dropRecent,
  parseRecents,
  pushRecent,
  recentLocationOf,
  unlinkDriveRecents,
  type RecentEntry,
} from "./recents";
import { createRecentsStore } from "./recentsStore";

const minute = (n: number) => new Date(Date.UTC(2026, 0, 1, 0, n)).toISOString();
const entry = (n: number, patch: Partial<RecentEntry> = {}): RecentEntry => ({
  projectId: `p${String(n).padStart(15, "0")}`,
  name: `Proyecto ${n}`,
  openedAt: minute(n),
  location: { kind: "workspace" },
  ...patch,
});

describe("recent-projects list", () => {
  it("puts a pushed project first, moving it when listed, and cuts to 24", () => {
    const list = Array.from({ length: 24 }, (_, i) => entry(24 - i));
    const moved = pushRecent(list, { ...entry(10), name: "Nuevo nombre" });
    expect(moved).toHaveLength(24);
    expect(moved[0].name).toBe("Nuevo nombre");
    expect(moved.filter((e) => e.projectId === entry(10).projectId)).toHaveLength(1);
    const added = pushRecent(list, entry(99));
    expect(added).toHaveLength(24);
    expect(added.at(-1)).toEqual(entry(2)); // the 25th fell off
    expect(list).toHaveLength(24); // pure
  });

  it("drops a project and unlinks the entries of a deleted Drive file", () => {
    const list = [
      entry(1, { location: { kind: "drive", fileId: "F1" } }),
      entry(2, { location: { kind: "drive", fileId: "F2" } }),
      entry(3, { location: { kind: "local", path: "/a.vantile" } }),
    ];
    expect(dropRecent(list, entry(2).projectId).map((e) => e.projectId)).toEqual([
      entry(1).projectId,
      entry(3).projectId,
    ]);
    expect(unlinkDriveRecents(list, "F1")).toEqual([
      { ...list[0], location: { kind: "workspace" } },
      list[1],
      list[2],
    ]);
  });

  it.each([
    [
      { kind: "drive", fileId: "F", headRevisionId: null, lastSyncedAt: "x" },
      { kind: "drive", fileId: "F" },
    ],
    [
      { kind: "local", path: "/d.vantile", reason: "abierto" },
      { kind: "local", path: "/d.vantile" },
    ],
    [{ kind: "unsaved" }, { kind: "workspace" }],
  ] as const)("records the location %j as %j", (location, recent) => {
    expect(recentLocationOf(location)).toEqual(recent);
  });

  it("cleans a stored list: valid entries kept whole, newest first, ties in order", () => {
    const stored = [
      { ...entry(1), extra: "se queda" },
      entry(5),
      { ...entry(3), openedAt: "ayer" },
      { ...entry(4), location: { kind: "local" } },
      { ...entry(6), location: { kind: "cloud" } },
      { ...entry(7), name: null },
      "texto",
      null,
      { ...entry(8), openedAt: minute(5) },
    ];
    expect(parseRecents(stored)).toEqual([
      entry(5),
      { ...entry(8), openedAt: minute(5) },
      { ...entry(1), extra: "se queda" },
    ]);
    expect(parseRecents({ projects: [] })).toEqual([]);
    expect(parseRecents(undefined)).toEqual([]);
  });

  it("reads at most the 200 newest of a longer list; the next push keeps 24", () => {
    const stored = Array.from({ length: 300 }, (_, i) => entry(i));
    const loaded = parseRecents(stored);
    expect(loaded).toHaveLength(200);
    expect(loaded[0]).toEqual(entry(299));
    expect(loaded.at(-1)).toEqual(entry(100));
    expect(pushRecent(loaded, entry(1000))).toHaveLength(24);
  });
});

describe("recents.json", () => {
  it("saves under the key projects and loads the cleaned list back, opening the file once", async () => {
    const bridge = await new FakeBridge().prepare();
    const recents = createRecentsStore(createPlatform(bridge).stores);
    expect(await recents.load()).toEqual([]);
    await recents.save([entry(1), entry(2)]);
    const onDisk = JSON.parse(
      new TextDecoder().decode((await bridge.files.read(`${bridge.appData}/recents.json`))!),
    );
    expect(onDisk).toEqual({ projects: [entry(1), entry(2)] });
    expect(await recents.load()).toEqual([entry(2), entry(1)]);
    expect(bridge.callsTo("plugin:store|load")).toHaveLength(1);
    expect(bridge.callsTo("plugin:store|load")[0].args).toEqual({
      path: "recents.json",
      options: { autoSave: true },
    });
  });

  it("keeps the old file whole when saving fails at the rename", async () => {
    const bridge = await new FakeBridge().prepare();
    const recents = createRecentsStore(createPlatform(bridge).stores);
    await recents.save([entry(1)]);
    bridge.failWhen((c) => c.key === "store-rename", "acceso denegado", false);
    await expect(recents.save([entry(2), entry(3)])).rejects.toThrow("acceso denegado");
    const file = await bridge.files.read(`${bridge.appData}/recents.json`);
    expect(JSON.parse(new TextDecoder().decode(file!))).toEqual({ projects: [entry(1)] });
    expect(await bridge.files.kind(`${bridge.appData}/recents.json.tmp`)).toBeNull();
  });

  it("retries opening after a failed first open", async () => {
    const bridge = await new FakeBridge().prepare();
    bridge.failWhen((c) => c.key === "plugin:store|load", "no se pudo abrir");
    const recents = createRecentsStore(createPlatform(bridge).stores);
    await expect(recents.load()).rejects.toThrow("no se pudo abrir");
    expect(await recents.load()).toEqual([]);
  });
});
