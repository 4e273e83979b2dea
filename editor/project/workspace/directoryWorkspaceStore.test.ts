import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { runWorkspaceStoreContract } from "../../history/testing";
import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import { NodeFiles } from "../../platform/testing";
import { DirectoryWorkspaceStore } from "./directoryWorkspaceStore";

const ID = "abcdefghij012345";

async function fakeFs(bridge?: FakeBridge) {
  const b = await (bridge ?? new FakeBridge()).prepare();
  return { bridge: b, fs: createPlatform(b).fs };
}

runWorkspaceStoreContract("folders over the in-memory bridge", async () => {
  const { fs } = await fakeFs();
  return { store: await DirectoryWorkspaceStore.forProject(ID, fs) };
});

runWorkspaceStoreContract("folders over a real temporary folder", async () => {
  const dir = await mkdtemp(join(tmpdir(), "vantile-ws-"));
  const { fs } = await fakeFs(new FakeBridge({ files: new NodeFiles(dir) }));
  return {
    store: await DirectoryWorkspaceStore.forProject(ID, fs),
    cleanup: () => rm(dir, { recursive: true, force: true }),
  };
});

const bytes = (...v: number[]) => Uint8Array.from(v);

describe("DirectoryWorkspaceStore", () => {
  it("keeps every workspace in its own folder under projects/ of the local data folder", async () => {
    const { bridge, fs } = await fakeFs();
    const store = await DirectoryWorkspaceStore.forProject(ID, fs);
    await store.write("assets/a", bytes(1));
    expect(store.root).toBe(`projects/${ID}`);
    expect(await bridge.files.read(`${bridge.appLocalData}/projects/${ID}/assets/a`)).toEqual(
      bytes(1),
    );
  });

  it("lists the workspace folders sorted, ignoring files, and nothing without projects/", async () => {
    const { bridge, fs } = await fakeFs();
    expect(await DirectoryWorkspaceStore.projectIds(fs)).toEqual([]);
    await DirectoryWorkspaceStore.forProject("zzzzzzzzzzzzzzzz", fs);
    await DirectoryWorkspaceStore.forProject("0000000000000000", fs);
    await bridge.files.write(`${bridge.appLocalData}/projects/suelto.json`, bytes(1), false);
    // A folder the user made by hand is no workspace: listing it would break every caller that
    // opens a store for each listed id.
    await bridge.files.mkdir(`${bridge.appLocalData}/projects/Copia de seguridad`, true);
    const ids = await DirectoryWorkspaceStore.projectIds(fs);
    expect(ids).toEqual(["0000000000000000", "zzzzzzzzzzzzzzzz"]);
    for (const id of ids) await DirectoryWorkspaceStore.forProject(id, fs);
  });

  it("destroys one workspace and leaves the others", async () => {
    const { fs } = await fakeFs();
    const a = await DirectoryWorkspaceStore.forProject("aaaaaaaaaaaaaaaa", fs);
    const b = await DirectoryWorkspaceStore.forProject("bbbbbbbbbbbbbbbb", fs);
    await a.write("manifest.json", bytes(1));
    await b.write("manifest.json", bytes(2));
    await DirectoryWorkspaceStore.destroyProject("aaaaaaaaaaaaaaaa", fs);
    await DirectoryWorkspaceStore.destroyProject("aaaaaaaaaaaaaaaa", fs);
    expect(await DirectoryWorkspaceStore.projectIds(fs)).toEqual(["bbbbbbbbbbbbbbbb"]);
    expect(await b.read("manifest.json")).toEqual(bytes(2));
  });

  it.each(["", "..", "../x", "a/b", "ABCDEFGHIJKLMNOP", "short"])(
    "refuses the project id %j, which would name another folder",
    async (id) => {
      const { bridge, fs } = await fakeFs();
      await (await DirectoryWorkspaceStore.forProject(ID, fs)).write("manifest.json", bytes(1));
      await expect(DirectoryWorkspaceStore.destroyProject(id, fs)).rejects.toThrow(
        `Identificador de proyecto no válido: "${id}"`,
      );
      await expect(DirectoryWorkspaceStore.forProject(id, fs)).rejects.toThrow("no válido");
      expect(bridge.calls.filter((c) => c.key === "plugin:fs|remove")).toEqual([]);
      expect(await DirectoryWorkspaceStore.projectIds(fs)).toEqual([ID]);
    },
  );

  it("refuses a relative path that leaves the workspace, through the file-system scope", async () => {
    const { fs } = await fakeFs();
    const store = await DirectoryWorkspaceStore.forProject(ID, fs);
    await expect(store.write("../otro/manifest.json", bytes(1))).rejects.toThrow(
      /^forbidden path: /,
    );
    await expect(store.read("../../../../etc/passwd")).rejects.toThrow(/^forbidden path: /);
  });

  it("lists the root's files for the empty prefix and a name prefix within a folder", async () => {
    const { fs } = await fakeFs();
    const store = await DirectoryWorkspaceStore.forProject(ID, fs);
    await store.write("manifest.json", bytes(1));
    await store.write("document.json", bytes(1));
    await store.write("assets/a1", bytes(1));
    await store.write("assets/b1", bytes(1));
    expect(await store.list("")).toEqual(["document.json", "manifest.json"]);
    expect(await store.list("assets/a")).toEqual(["assets/a1"]);
    expect(await store.list("doc")).toEqual(["document.json"]);
  });

  it("carries a file of text from the host deflated, and reads it plainly when the answer does not inflate to its length", async () => {
    const { bridge, fs } = await fakeFs();
    const store = await DirectoryWorkspaceStore.forProject(ID, fs);
    const lines = new TextEncoder().encode(
      Array.from({ length: 20_000 }, (_, i) => `{"seq":${i},"label":"Mover"}\n`).join(""),
    );
    await store.write("history.ndjson", lines);
    // Compared as one buffer: element by element, the matcher takes seconds over these.
    expect(Buffer.from((await store.readText("history.ndjson"))!).equals(lines)).toBe(true);
    const reads = bridge.callsTo("plugin:fs|read_file");
    expect(reads.at(-1)?.args).toMatchObject({ options: { deflate: true } });
    const carried = await fs.readFileDeflated!(store.path("history.ndjson"), {
      baseDir: "AppLocalData",
    });
    expect(carried.size).toBe(lines.length);
    expect(carried.deflated.length).toBeLessThan(lines.length / 10);

    const lying = (answer: { size: number; deflated: Uint8Array }) =>
      DirectoryWorkspaceStore.existing(ID, {
        exists: fs.exists.bind(fs),
        readFile: fs.readFile.bind(fs),
        readFileDeflated: () => Promise.resolve(answer),
      } as unknown as typeof fs);
    const answers = [
      { size: lines.length - 1, deflated: carried.deflated },
      { size: lines.length + 1, deflated: carried.deflated },
      { size: lines.length, deflated: lines.subarray(8) }, // the plain file, as an older host answers
    ];
    for (const answer of answers) {
      const read = await lying(answer).readText("history.ndjson");
      expect(Buffer.from(read!).equals(lines)).toBe(true);
    }
  });

  describe("whole-file writes", () => {
    it("go through a temporary sibling that does not stay behind", async () => {
      const { bridge, fs } = await fakeFs();
      const store = await DirectoryWorkspaceStore.forProject(ID, fs);
      await store.write("document.json", bytes(1));
      await store.write("document.json", bytes(2, 2));
      const written = bridge.callsTo("plugin:fs|write_file").map((c) => c.args.path);
      expect(written).toEqual([
        `projects/${ID}/document.json.tmp`,
        `projects/${ID}/document.json.tmp`,
      ]);
      expect(await store.list("")).toEqual(["document.json"]);
      expect(
        await bridge.files.kind(`${bridge.appLocalData}/projects/${ID}/document.json.tmp`),
      ).toBeNull();
    });

    it("leave the old file whole and remove the temporary one when the rename fails", async () => {
      const { bridge, fs } = await fakeFs();
      const store = await DirectoryWorkspaceStore.forProject(ID, fs);
      await store.write("manifest.json", bytes(1, 1, 1));
      bridge.failWhen((c) => c.key === "plugin:fs|rename", "el archivo está bloqueado");
      await expect(store.write("manifest.json", bytes(9))).rejects.toThrow(
        "el archivo está bloqueado",
      );
      expect(await store.read("manifest.json")).toEqual(bytes(1, 1, 1));
      expect(
        await bridge.files.kind(`${bridge.appLocalData}/projects/${ID}/manifest.json.tmp`),
      ).toBeNull();
    });

    it("leave the old file whole when writing the temporary one fails", async () => {
      const { bridge, fs } = await fakeFs();
      const store = await DirectoryWorkspaceStore.forProject(ID, fs);
      await store.write("document.json", bytes(1));
      bridge.failWhen((c) => c.key === "plugin:fs|write_file", "disco lleno");
      await expect(store.write("document.json", bytes(2))).rejects.toThrow("disco lleno");
      expect(await store.read("document.json")).toEqual(bytes(1));
    });

    it("replace the file on a real disk, where the temporary sibling is never listed", async () => {
      const dir = await mkdtemp(join(tmpdir(), "vantile-ws-"));
      try {
        const { bridge, fs } = await fakeFs(new FakeBridge({ files: new NodeFiles(dir) }));
        const store = await DirectoryWorkspaceStore.forProject(ID, fs);
        await store.write("assets/a", bytes(1, 2));
        await store.write("assets/a", bytes(3));
        // A temporary file left by a crash is not a stored file.
        await bridge.files.write(
          `${bridge.appLocalData}/projects/${ID}/assets/b.tmp`,
          bytes(0),
          false,
        );
        expect(await store.list("assets/")).toEqual(["assets/a"]);
        const real = join(dir, bridge.appLocalData, "projects", ID, "assets");
        expect((await readdir(real)).sort()).toEqual(["a", "b.tmp"]);
        expect([...(await readFile(join(real, "a")))]).toEqual([3]);
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    });
  });
});
