import { deflateSync } from "fflate";
import { describe, expect, it } from "vitest";
import { InflatingStore } from "./fixtures";
import { HistoryLog, stageInflatedHistory } from "./historyLog";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { HISTORY_PATH, STAGED_HISTORY_PATH } from "./workspaceLayout";

/** A workspace that remembers the size of every write and append, and inflates as the host. */
class RecordingStore extends InflatingStore {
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

describe("a history the store inflates beside the workspace's own", () => {
  const lines = new Uint8Array(4 * MiB).fill(0x62);
  for (let at = 99; at < lines.length; at += 100) lines[at] = 0x0a;
  lines[lines.length - 1] = 0x0a;
  const unfinished = lines.subarray(0, lines.length - 3); // its last line without a line feed
  const same = (a: Uint8Array | null, b: Uint8Array) =>
    a !== null && Buffer.from(a).equals(Buffer.from(b));

  it.each([
    ["ending in a line feed", lines, lines],
    ["whose last line has no line feed", unfinished, Buffer.concat([unfinished, Buffer.of(0x0a)])],
  ])("%s becomes the history in one step, the lines never written", async (_n, text, file) => {
    const store = new RecordingStore();
    await store.write(HISTORY_PATH, Uint8Array.of(1, 2, 3)); // the workspace's own, kept meanwhile
    const staged = stageInflatedHistory(store, deflateSync(text), text.length)!;
    expect(await staged.written).toBe(true);
    expect(await store.read(HISTORY_PATH)).toEqual(Uint8Array.of(1, 2, 3));
    store.calls.length = 0;
    const log = new HistoryLog(store, 0);
    await log.adoptStaged(staged, text, 7);
    expect(store.calls.every(([, size]) => size <= 1)).toBe(true);
    expect(same(await store.read(HISTORY_PATH), file)).toBe(true);
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
    expect(log.written).toBe(7);
  });

  it("discarded, leaves only the workspace's own files and is never adopted", async () => {
    const store = new RecordingStore();
    const staged = stageInflatedHistory(store, deflateSync(lines), lines.length)!;
    await staged.discard();
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
    expect(await staged.written).toBe(false);
    await new HistoryLog(store, 0).adoptStaged(staged, lines, 7);
    expect(same(await store.read(HISTORY_PATH), lines)).toBe(true);
  });

  it("that the store refused, is written from the lines as the history", async () => {
    const store = new RecordingStore();
    // Data that inflate to one byte more than the lines: the store leaves nothing.
    const staged = stageInflatedHistory(store, deflateSync(lines), lines.length - 1)!;
    expect(await staged.written).toBe(false);
    const log = new HistoryLog(store, 0);
    await log.adoptStaged(staged, lines, 7);
    expect(same(await store.read(HISTORY_PATH), lines)).toBe(true);
    expect(await store.read(STAGED_HISTORY_PATH)).toBeNull();
    expect(log.written).toBe(7);
  });

  it("is not staged by a store that cannot inflate", () => {
    const plain = new MemoryWorkspaceStore();
    expect(stageInflatedHistory(plain, deflateSync(lines), lines.length)).toBeNull();
  });
});
