// The rules every WorkspaceStore meets, as a suite that each implementation runs unchanged.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { WorkspaceStore } from "./workspaceStore";

export type MakeWorkspaceStore = () => Promise<{
  store: WorkspaceStore;
  cleanup?: () => Promise<void>;
}>;

const text = (s: string): Uint8Array => new TextEncoder().encode(s);
const bytesOf = (...values: number[]): Uint8Array => Uint8Array.from(values);

export function runWorkspaceStoreContract(label: string, makeStore: MakeWorkspaceStore): void {
  describe(`WorkspaceStore contract: ${label}`, () => {
    let store: WorkspaceStore;
    let cleanup: (() => Promise<void>) | undefined;

    beforeEach(async () => {
      const made = await makeStore();
      store = made.store;
      cleanup = made.cleanup;
    });

    afterEach(async () => {
      await cleanup?.();
    });

    it("reads null for a path that does not exist", async () => {
      expect(await store.read("manifest.json")).toBeNull();
      expect(await store.read("assets/nada")).toBeNull();
    });

    it("reads a file of text as it reads any file, where it reads text its own way", async () => {
      const lines = text(Array.from({ length: 3000 }, (_, i) => `{"seq":${i}}\n`).join(""));
      const cases: [string, Uint8Array][] = [
        ["history.ndjson", lines],
        ["empty", new Uint8Array(0)],
        ["assets/raw", Uint8Array.from({ length: 256 }, (_, i) => i)],
      ];
      for (const [path, bytes] of cases) await store.write(path, bytes);
      const readText = store.readText?.bind(store) ?? ((p: string) => store.read(p));
      for (const [path, bytes] of cases) {
        expect(await readText(path), path).toEqual(await store.read(path));
        expect((await readText(path))?.length, path).toBe(bytes.length);
      }
      expect(await readText("nada.ndjson")).toBeNull();
    });

    it("reads back every byte value unchanged", async () => {
      const all = Uint8Array.from({ length: 256 }, (_, i) => i);
      await store.write("assets/raw", all);
      expect(Array.from((await store.read("assets/raw"))!)).toEqual(Array.from(all));
    });

    it("keeps what was written even when the caller reuses its buffer", async () => {
      const buffer = bytesOf(1, 2, 3);
      await store.write("a.bin", buffer);
      buffer[0] = 9;
      expect(Array.from((await store.read("a.bin"))!)).toEqual([1, 2, 3]);
    });

    it("replaces a file written again, also with fewer bytes", async () => {
      await store.write("document.json", text('{"long":"content"}'));
      await store.write("document.json", text("{}"));
      expect(new TextDecoder().decode((await store.read("document.json"))!)).toBe("{}");
    });

    it("creates a missing file on append, and appends accumulate in order", async () => {
      await store.append("history.ndjson", bytesOf(1));
      expect(Array.from((await store.read("history.ndjson"))!)).toEqual([1]);
      await store.append("history.ndjson", bytesOf(2));
      await store.append("history.ndjson", bytesOf(3, 4));
      expect(Array.from((await store.read("history.ndjson"))!)).toEqual([1, 2, 3, 4]);
    });

    it("appends to a file that was written", async () => {
      await store.write("log", bytesOf(1));
      await store.append("log", bytesOf(2));
      await store.append("log", bytesOf(3));
      expect(Array.from((await store.read("log"))!)).toEqual([1, 2, 3]);
    });

    it("creates the folders a path names, on write and on append", async () => {
      await store.write("assets/cover.png", bytesOf(7));
      await store.append("versions/deep/p.webp", bytesOf(8));
      expect(Array.from((await store.read("assets/cover.png"))!)).toEqual([7]);
      expect(Array.from((await store.read("versions/deep/p.webp"))!)).toEqual([8]);
    });

    it("renames a file over another in one step, making its folders; a missing one fails", async () => {
      await store.write("history.ndjson", bytesOf(1));
      await store.append("nuevo.tmp", bytesOf(2));
      await store.append("nuevo.tmp", bytesOf(3));
      await store.rename("nuevo.tmp", "history.ndjson");
      expect(Array.from((await store.read("history.ndjson"))!)).toEqual([2, 3]);
      expect(await store.read("nuevo.tmp")).toBeNull();
      await store.rename("history.ndjson", "assets/sub/h");
      expect(Array.from((await store.read("assets/sub/h"))!)).toEqual([2, 3]);
      await expect(store.rename("nunca/estuvo", "otro")).rejects.toThrow();
      expect(await store.read("otro")).toBeNull();
    });

    it("lists the files of a folder by prefix, full paths, sorted", async () => {
      await store.write("assets/b.png", bytesOf(1));
      await store.write("assets/a.png", bytesOf(2));
      await store.write("assets/ab", bytesOf(3));
      await store.write("assets/sub/c.png", bytesOf(4));
      await store.write("assetsX", bytesOf(5));
      await store.write("versions/a.webp", bytesOf(6));
      expect(await store.list("assets/")).toEqual(["assets/a.png", "assets/ab", "assets/b.png"]);
      expect(await store.list("assets/a")).toEqual(["assets/a.png", "assets/ab"]);
      expect(await store.list("versions/")).toEqual(["versions/a.webp"]);
    });

    it("lists nothing for an empty or missing folder", async () => {
      expect(await store.list("nada/")).toEqual([]);
      await store.write("assets/x", bytesOf(1));
      await store.remove("assets/x");
      expect(await store.list("assets/")).toEqual([]);
      expect(await store.list("assets/y")).toEqual([]);
    });

    it("removes a file, and removing again or a missing file is no failure", async () => {
      await store.write("versions/p.webp", bytesOf(1));
      await store.remove("versions/p.webp");
      expect(await store.read("versions/p.webp")).toBeNull();
      await store.remove("versions/p.webp");
      await store.remove("nunca/estuvo");
      await store.write("versions/p.webp", bytesOf(2));
      expect(Array.from((await store.read("versions/p.webp"))!)).toEqual([2]);
    });

    it("destroys the whole workspace, and destroying a missing one is no failure", async () => {
      await store.write("manifest.json", text("{}"));
      await store.write("assets/a", bytesOf(1));
      await store.destroy();
      expect(await store.read("manifest.json")).toBeNull();
      expect(await store.list("assets/")).toEqual([]);
      await store.destroy();
    });
  });
}
