import { afterEach, describe, expect, it, vi } from "vitest";
import type { SyncStatus } from "../session";
import { closeWindow, type ClosingSession } from "./closeWindow";

afterEach(() => {
  vi.useRealTimers();
});

function sessionWith(status: SyncStatus | null, flush: () => Promise<void>, steps: string[]) {
  const session: ClosingSession = {
    drive: { status, flush },
    flushPending: async () => {
      steps.push("history");
    },
  };
  return session;
}

describe("closeWindow", () => {
  it.each<[string, SyncStatus | null]>([
    ["synced", { kind: "synced", at: 1 }],
    ["offline", { kind: "offline", since: 1, attempts: 2 }],
    ["conflict", { kind: "conflict", error: null }],
    ["auth", { kind: "auth" }],
    ["local", { kind: "local", reason: "no has iniciado sesión en Google" }],
    ["no status", null],
  ])("closes at once while %s, after writing the held-back entry", async (_kind, status) => {
    const steps: string[] = [];
    const flush = vi.fn(async () => {
      steps.push("upload");
    });
    await closeWindow(sessionWith(status, flush, steps), async () => {
      steps.push("destroy");
    });
    expect(steps).toEqual(["history", "destroy"]);
    expect(flush).not.toHaveBeenCalled();
  });

  it.each<[string, SyncStatus]>([
    ["pending", { kind: "pending" }],
    ["uploading", { kind: "uploading" }],
  ])("waits for the upload while %s, and closes when it fails too", async (_kind, status) => {
    for (const outcome of ["ok", "fails"]) {
      const steps: string[] = [];
      const flush = async () => {
        await Promise.resolve();
        steps.push("upload");
        if (outcome === "fails") throw new Error("sin conexión");
      };
      await closeWindow(sessionWith(status, flush, steps), async () => {
        steps.push("destroy");
      });
      expect(steps).toEqual(["history", "upload", "destroy"]);
    }
  });

  it("does not wait forever for an upload that hangs", async () => {
    vi.useFakeTimers();
    const destroy = vi.fn(async () => {});
    const closing = closeWindow(
      sessionWith({ kind: "uploading" }, () => new Promise<void>(() => {}), []),
      destroy,
      5000,
    );
    await vi.advanceTimersByTimeAsync(4999);
    expect(destroy).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await closing;
    expect(destroy).toHaveBeenCalledOnce();
  });

  it("still closes when the window cannot be destroyed cleanly", async () => {
    await expect(
      closeWindow(
        sessionWith(null, async () => {}, []),
        async () => {
          throw new Error("ventana desconocida");
        },
      ),
    ).resolves.toBeUndefined();
  });
});
