import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DriveFile } from "./driveTypes";
import { AuthRequiredError, DriveConflictError, DriveError, DriveOfflineError } from "./errors";
import { UploadQueue, backoffDelay, isRetryable, type SyncStatus } from "./uploadQueue";

const FILE: DriveFile = {
  id: "f1",
  name: "p.vantile",
  headRevisionId: "r1",
  modifiedTime: "2026-01-01T00:00:00.000Z",
  trashed: false,
  size: 3,
};

type Outcome = "ok" | Error | { wait: Promise<void> };

/** A queue over a push whose outcomes the test scripts; unscripted pushes succeed. */
function harness() {
  const outcomes: Outcome[] = [];
  const pushes: number[] = [];
  const statuses: SyncStatus[] = [];
  const uploaded: DriveFile[] = [];
  const queue = new UploadQueue({
    snapshot: async () => new Uint8Array([1, 2, 3]),
    push: async () => {
      pushes.push(Date.now());
      const next = outcomes.shift() ?? "ok";
      if (next instanceof Error) throw next;
      if (next !== "ok") await next.wait;
      return FILE;
    },
    onUploaded: (f) => uploaded.push(f),
    onStatus: (s) => statuses.push(s),
  });
  const kinds = () => statuses.map((s) => s.kind);
  return { queue, outcomes, pushes, statuses, uploaded, kinds };
}

function gate() {
  let open!: () => void;
  const wait = new Promise<void>((r) => (open = r));
  return { wait, open };
}

const offline = () => new DriveOfflineError(new Error("sin red"));
const T0 = Date.parse("2026-12-16T10:00:00.000Z");

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
});

describe("UploadQueue", () => {
  it("joins ten edits 500 ms apart into one upload 2 s after the last", async () => {
    const h = harness();
    for (let i = 0; i < 10; i++) {
      h.queue.markDirty();
      await vi.advanceTimersByTimeAsync(500);
    }
    await vi.advanceTimersByTimeAsync(1499);
    expect(h.pushes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.pushes).toEqual([T0 + 4500 + 2000]);
    expect(h.queue.current).toEqual({ kind: "synced", at: T0 + 6500 });
    expect(h.uploaded).toEqual([FILE]);
  });

  it("uploads an edit made during an upload 2 s after that upload ends, pending in between", async () => {
    const h = harness();
    const g = gate();
    h.outcomes.push({ wait: g.wait });
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current.kind).toBe("uploading");
    h.queue.markDirty();
    expect(h.queue.current.kind).toBe("uploading");
    await vi.advanceTimersByTimeAsync(5000);
    g.open();
    await vi.advanceTimersByTimeAsync(0);
    expect(h.queue.current.kind).toBe("pending");
    await vi.advanceTimersByTimeAsync(1999);
    expect(h.pushes).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.pushes).toHaveLength(2);
    expect(h.kinds()).toEqual(["pending", "uploading", "pending", "uploading", "synced"]);
  });

  it("backs off 1, 2, 4, 8, 16 s while offline; an edit cuts the wait to 2 s; success clears it all", async () => {
    const h = harness();
    h.outcomes.push(offline(), offline(), offline(), offline(), offline(), offline());
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    for (const delay of [1000, 2000, 4000, 8000]) await vi.advanceTimersByTimeAsync(delay);
    expect(h.queue.current).toEqual({ kind: "offline", since: T0 + 2000, attempts: 5 });
    const fifth = h.pushes.at(-1)!;
    expect(h.pushes.slice(1).map((t, i) => t - h.pushes[i]!)).toEqual([1000, 2000, 4000, 8000]);
    // Next try would be 16 s later; an edit makes it 2 s, and the count goes on.
    h.queue.markDirty();
    expect(h.queue.current.kind).toBe("offline");
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.pushes.at(-1)! - fifth).toBe(2000);
    expect(h.queue.current).toEqual({ kind: "offline", since: T0 + 2000, attempts: 6 });
    await vi.advanceTimersByTimeAsync(32_000); // back online
    expect(h.queue.current.kind).toBe("synced");
    expect([h.queue.attempts, h.queue.offlineSince]).toEqual([0, null]);
  });

  it("stops at a conflict or an expired sign-in until something happens, and falls back to local", async () => {
    const h = harness();
    const conflict = new DriveConflictError("f1", "r1", { ...FILE, headRevisionId: "r2" });
    h.outcomes.push(conflict, conflict);
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current).toEqual({ kind: "conflict", error: conflict });
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current.kind).toBe("conflict"); // a change tries again, and meets it again
    expect(h.pushes).toHaveLength(2);

    h.outcomes.push(new AuthRequiredError("authError"), new AuthRequiredError("authError"));
    h.queue.resume();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current.kind).toBe("auth");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(h.pushes).toHaveLength(3); // no retry by itself
    h.queue.markDirty();
    expect(h.queue.current.kind).toBe("pending");
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current.kind).toBe("auth");

    h.outcomes.push(new DriveError("File not found: f1.", 404, "notFound"));
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current).toEqual({ kind: "local", reason: "File not found: f1." });
    expect(h.queue.dirty).toBe(false);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(h.pushes).toHaveLength(5);
  });

  it("flushes: at once when clean, after the running upload, one try when offline", async () => {
    const h = harness();
    await h.queue.flush();
    expect(h.pushes).toHaveLength(0);

    const g = gate();
    h.outcomes.push({ wait: g.wait });
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    let flushed = false;
    const flushing = h.queue.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed).toBe(false);
    g.open();
    await flushing;
    expect(h.queue.current.kind).toBe("synced");

    h.outcomes.push(offline(), offline());
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.queue.current.kind).toBe("offline");
    await h.queue.flush();
    expect(h.pushes).toHaveLength(3); // one attempt, right away
    expect(h.queue.current).toMatchObject({ kind: "offline", attempts: 2 });
  });

  it("runs nothing after stop, but still reports the upload under way", async () => {
    const h = harness();
    const g = gate();
    h.outcomes.push({ wait: g.wait });
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    h.queue.stop();
    h.queue.markDirty();
    g.open();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.pushes).toHaveLength(1);
    expect(h.uploaded).toHaveLength(1);
    expect(h.queue.current.kind).toBe("synced");
  });

  it("waits on a stopped queue's flush for the upload under way, and uploads nothing more", async () => {
    const h = harness();
    const g = gate();
    h.outcomes.push({ wait: g.wait });
    h.queue.markDirty();
    await vi.advanceTimersByTimeAsync(2000);
    h.queue.markDirty();
    h.queue.stop();
    let flushed = false;
    const flushing = h.queue.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed).toBe(false);
    g.open();
    await flushing;
    expect(h.uploaded).toHaveLength(1);
    expect(h.pushes).toHaveLength(1);
  });
});

describe("retry rules", () => {
  it.each<[unknown, boolean]>([
    [offline(), true],
    [new DriveError("x", 500, "backendError"), true],
    [new DriveError("x", 503, "desconocido"), true],
    [new DriveError("x", 429, "desconocido"), true],
    [new DriveError("x", 403, "userRateLimitExceeded"), true],
    [new DriveError("x", 403, "rateLimitExceeded"), true],
    [new DriveError("x", 403, "insufficientPermissions"), false],
    [new DriveError("x", 404, "notFound"), false],
    [new AuthRequiredError("x"), false],
    [new Error("otro"), false],
  ])("%s is retryable: %s", (error, expected) => {
    expect(isRetryable(error)).toBe(expected);
  });

  it("grows the delay from 1 s, doubling, up to 60 s", () => {
    expect([0, 1, 2, 3, 4, 5, 6, 7, 20].map((n) => backoffDelay(n))).toEqual([
      1000, 1000, 2000, 4000, 8000, 16_000, 32_000, 60_000, 60_000,
    ]);
  });
});
