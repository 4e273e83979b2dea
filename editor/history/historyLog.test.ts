import { describe, expect, it } from "vitest";
import { FaultyStore } from "./fixtures";
import { HistoryLog, stageHistoryLines } from "./historyLog";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { HISTORY_PATH, STAGED_HISTORY_PATH } from "./workspaceLayout";

/** A memory workspace that remembers the size of every write and append. */
class RecordingStore extends MemoryWorkspaceStore {
  readonly calls: [string, number][] = [];
  override write(path: string, bytes: Uint8Array): Promise<void> {
    this.calls.push(["write", bytes.length]);
    return super.write(path, bytes);
  }
  override append(path: string, bytes: Uint8Array): Promise<void> {
    this.calls.push(["append", bytes.length]);
    return super.append(path, bytes);
  }
}

const MiB = 1024 * 1024;

describe("HistoryLog.replaceWithLines", () => {
  // A long history's lines, the last one without its line feed.
  const lines = new Uint8Array(40 * MiB + 5).fill(0x61);
  for (let at = 99; at < lines.length - 5; at += 100) lines[at] = 0x0a;

  it("writes a long history in pieces of at most 16 MiB, the file holding every line", async () => {
    const store = new RecordingStore();
    await store.write(HISTORY_PATH, Uint8Array.of(1, 2, 3)); // an older file, replaced
    store.calls.length = 0;
    const log = new HistoryLog(store, 0);
    await log.replaceWithLines(lines, 42);
    expect(store.calls).toEqual([
      ["write", 16 * MiB],
      ["append", 16 * MiB],
      ["append", 8 * MiB + 5],
      ["append", 1],
    ]);
    const file = (await store.read(HISTORY_PATH))!;
    expect(file.length).toBe(lines.length + 1);
    expect(Buffer.from(file.subarray(0, lines.length)).equals(Buffer.from(lines))).toBe(true);
    expect(file[lines.length]).toBe(0x0a);
    expect(log.written).toBe(42);
    expect(log.needsWrite(42)).toBe(false);
  });

  it("writes a short history in one call, and an empty one as an empty file", async () => {
    for (const bytes of [Uint8Array.of(0x7b, 0x7d, 0x0a), new Uint8Array(0)]) {
      const store = new RecordingStore();
      await new HistoryLog(store, 0).replaceWithLines(bytes, bytes.length ? 1 : 0);
      expect(store.calls).toEqual([["write", bytes.length]]);
      expect(await store.read(HISTORY_PATH)).toEqual(bytes);
    }
  });
});

describe("a history staged while its file is read", () => {
  const lines = new Uint8Array(20 * MiB).fill(0x62);
  for (let at = 99; at < lines.length; at += 100) lines[at] = 0x0a;
  lines[lines.length - 1] = 0x0a;
  const same = (a: Uint8Array | null, b: Uint8Array) =>
    a !== null && Buffer.from(a).equals(Buffer.from(b));

  it("becomes the history in one step, its lines crossing only once", async () => {
    const store = new RecordingStore();
    await store.write(HISTORY_PATH, Uint8Array.of(1, 2, 3)); // the workspace's own, kept meanwhile
    const staged = stageHistoryLines(store, lines);
    expect(await staged.written).toBe(true);
    expect(await store.read(HISTORY_PATH)).toEqual(Uint8Array.of(1, 2, 3));
    store.calls.length = 0;
    const log = new HistoryLog(store, 0);
    await log.adoptStaged(staged, 7);
    expect(store.calls).toEqual([]);
    expect(same(await store.read(HISTORY_PATH), lines)).toBe(true);
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
    expect(log.written).toBe(7);
  });

  it("discarded part-way, writes no further piece and leaves only the workspace's own files", async () => {
    const store = new RecordingStore();
    const staged = stageHistoryLines(store, lines);
    await staged.discard();
    expect(store.calls.length).toBeLessThan(2);
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
    expect(await staged.written).toBe(false);
  });

  it("whose write failed, is written again as the history", async () => {
    const store = new FaultyStore();
    store.plan = (kind) => (kind === "append" ? "torn" : "ok");
    const staged = stageHistoryLines(store, lines);
    expect(await staged.written).toBe(false);
    store.plan = () => "ok";
    await new HistoryLog(store, 0).adoptStaged(staged, 7);
    expect(same(await store.read(HISTORY_PATH), lines)).toBe(true);
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
  });
});
