// The workspace survives a program that stops at any write, and a store that fails.
import { describe, expect, it } from "vitest";
import { decodeHistoryNdjson } from "./ndjson";
import type { ProjectBundle } from "./projectFiles";
import { withoutStorage } from "./projectFiles";
import { ProjectSession } from "./projectSession";
import {
  FakeClock,
  FaultyStore,
  addShapeOp,
  documentOf,
  loggedSeqs,
  moveOp,
  readText,
  sampleProject,
  sessionOptions,
  settle,
} from "./fixtures";

const local = { kind: "unsaved" } as const;

describe("one writing call at a time", () => {
  it("never writes an entry twice when calls overlap over a slow store", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const options = sessionOptions(store, clock);
    const session = await ProjectSession.start(sampleProject(), options);
    // Every write waits for a turn of the event loop, so unserialised calls would interleave.
    const slow = store.inner;
    const append = slow.append.bind(slow);
    slow.append = async (path, bytes) => {
      await new Promise((resolve) => setImmediate(resolve));
      return append(path, bytes);
    };
    const p = session.project;
    const calls = [
      session.edit(moveOp(p, "a", 0.2)),
      session.edit(moveOp(p, "b", 0.2)),
      session.undo(),
      session.pack(),
      session.saveVersion("Guardado"),
      session.redo(),
      session.edit(addShapeOp(p, "c"), { mergeKey: "add:c" }),
    ];
    await Promise.all(calls);
    await clock.advance(1000);
    expect(await loggedSeqs(store)).toEqual([1, 2, 3, 4, 5]);
    expect(session.history.entries.map((e) => e.kind)).toEqual(["do", "do", "undo", "redo", "do"]);
  });

  it("lets the deferred write wait for a call under way", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    await session.edit(moveOp(session.project, "a", 0.2), { mergeKey: "move:a" });
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const write = store.inner.write.bind(store.inner);
    store.inner.write = async (path, bytes) => {
      if (path === "thumbnail.png") await gate;
      return write(path, bytes);
    };
    const thumbnail = session.setThumbnail(new Uint8Array([1]));
    await clock.advance(800);
    expect(await loggedSeqs(store)).toEqual([]);
    release();
    await thumbnail;
    await settle();
    expect(await loggedSeqs(store)).toEqual([1]);
  });
});

describe("a failed write of the log", () => {
  it("leaves no torn fragment: the next write rewrites the log from memory", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    await session.edit(moveOp(session.project, "a", 0.2));
    store.plan = (kind) => (kind === "append" ? "torn" : "ok");
    await expect(session.edit(moveOp(session.project, "a", 0.3))).rejects.toThrow("cortada");
    expect(session.pending).toBe(1);
    store.plan = () => "ok";
    await session.edit(moveOp(session.project, "b", 0.3));
    const text = (await readText(store, "history.ndjson"))!;
    expect(decodeHistoryNdjson(text)).toMatchObject({ skipped: 0 });
    expect(await loggedSeqs(store)).toEqual([1, 2, 3]);
  });

  it("keeps a deferred write that failed for the next write, reporting it to nobody", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    await session.edit(moveOp(session.project, "a", 0.2), { mergeKey: "move:a" });
    store.plan = () => "torn";
    await clock.advance(700);
    store.plan = () => "ok";
    expect(session.pending).toBe(1);
    await session.edit(moveOp(session.project, "b", 0.2));
    expect(await loggedSeqs(store)).toEqual([1, 2]);
  });
});

describe("after a crash the workspace reopens to the last edit written", () => {
  it("applies nothing twice when the document landed and the manifest did not", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    await session.edit(addShapeOp(session.project, "c"));
    store.plan = (_kind, path) => (path === "manifest.json" ? "crash" : "ok");
    await expect(session.flush()).rejects.toThrow("detenido");
    const manifest = JSON.parse((await readText(store, "manifest.json"))!);
    expect(manifest.snapshotSeq).toBe(0);
    const reopened = (await ProjectSession.reopen(local, sessionOptions(store.inner, clock)))!;
    expect(documentOf(reopened.project)).toEqual(documentOf(session.project));
  });

  it("never reuses the seq of a held-back entry that only the snapshot holds", async () => {
    const clock = new FakeClock();
    const store = new FaultyStore();
    const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    await session.edit(moveOp(session.project, "a", 0.2), { mergeKey: "move:a" });
    await session.flush();
    await clock.advance(300);
    // Merging into an entry the snapshot holds: the snapshot is written again before the log.
    await session.edit(moveOp(session.project, "a", 0.3), { mergeKey: "move:a" });
    store.plan = (_kind, path) => (path === "history.ndjson" ? "crash" : "ok");
    await clock.advance(700);
    expect(await loggedSeqs(store)).toEqual([]);

    const reopened = (await ProjectSession.reopen(local, sessionOptions(store.inner, clock)))!;
    expect(documentOf(reopened.project)).toEqual(documentOf(session.project));
    await reopened.edit(moveOp(reopened.project, "b", 0.9));
    expect(reopened.currentSeq).toBe(2);
    const again = (await ProjectSession.reopen(local, sessionOptions(store.inner, clock)))!;
    expect(documentOf(again.project)).toEqual(documentOf(reopened.project));
  });

  it("opens a project file over an older workspace copy: all of it or nothing", async () => {
    const clock = new FakeClock();
    const madeStore = new FaultyStore();
    const made = await ProjectSession.start(sampleProject(), sessionOptions(madeStore, clock));
    // As read from a file: plain values, nothing shared with the session that made them.
    const document = JSON.parse(JSON.stringify(withoutStorage(made.project)));
    await made.edit(addShapeOp(made.project, "x"));
    await made.edit(moveOp(made.project, "x", 0.6));
    const bundle: ProjectBundle = {
      manifest: {
        ...JSON.parse((await readText(madeStore, "manifest.json"))!),
        snapshotSeq: 0,
      },
      document,
      history: JSON.parse(JSON.stringify(made.history.entries)),
      assets: { asset0000000001: new Uint8Array([1]) },
      thumbnail: new Uint8Array([2]),
      previews: {},
    };

    for (let crashAt = 0; ; crashAt++) {
      const store = new FaultyStore();
      const older = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
      await older.edit(addShapeOp(older.project, "c"));
      await older.edit(moveOp(older.project, "b", 0.9));
      const start = store.writes;
      store.plan = (_kind, _path, index) => (index === start + crashAt ? "crash" : "ok");
      const opened = await ProjectSession.fromBundle(
        bundle,
        local,
        sessionOptions(store, clock),
      ).catch(() => null);
      const reopened = await ProjectSession.reopen(local, sessionOptions(store.inner, clock));
      if (opened) {
        expect(documentOf(reopened!.project)).toEqual(documentOf(made.project));
        break;
      }
      // Stopped before anything changed: the older copy, whole; after that: nothing to reopen.
      if (crashAt === 0) expect(documentOf(reopened!.project)).toEqual(documentOf(older.project));
      else expect(reopened, `stopped at write ${crashAt} of the opening`).toBeNull();
    }
  });

  /** Every call of a day's work, each with the time that passes after it. */
  const script: [string, (s: ProjectSession) => Promise<unknown>, number][] = [
    ["add", (s) => s.edit(addShapeOp(s.project, "c")), 10],
    ["drag 1", (s) => s.edit(moveOp(s.project, "c", 0.2), { mergeKey: "move:c" }), 100],
    ["drag 2", (s) => s.edit(moveOp(s.project, "c", 0.3), { mergeKey: "move:c" }), 800],
    ["keyed", (s) => s.edit(moveOp(s.project, "a", 0.4), { mergeKey: "move:a" }), 50],
    ["flush", (s) => s.flush(), 250],
    ["merge after flush", (s) => s.edit(moveOp(s.project, "a", 0.5), { mergeKey: "move:a" }), 900],
    ["add 2", (s) => s.edit(addShapeOp(s.project, "d")), 10],
    ["undo", (s) => s.undo(), 10],
    ["redo", (s) => s.redo(), 10],
    [
      "save point",
      (s) => s.saveVersion("Guardado", { preview: { bytes: new Uint8Array([1]), format: "webp" } }),
      10,
    ],
    ["keyed again", (s) => s.edit(moveOp(s.project, "d", 0.6), { mergeKey: "move:d" }), 100],
    ["pack", (s) => s.pack(), 10],
    ["undo 2", (s) => s.undo(), 1000],
  ];

  async function runScript(crashAt: number) {
    const clock = new FakeClock();
    const store = new FaultyStore();
    store.plan = (_kind, _path, index) => (index === crashAt ? "crash" : "ok");
    const states: unknown[] = [];
    let durable = -1;
    const record = (session: ProjectSession, succeeded: boolean) => {
      states.push(documentOf(session.project));
      // After a call that finished, everything but a held-back entry is in the workspace.
      if (succeeded && session.pending === 0) durable = states.length - 1;
    };
    let session: ProjectSession;
    try {
      session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
    } catch {
      return { store, clock, states, durable, finished: false };
    }
    record(session, true);
    for (const [, call, wait] of script) {
      try {
        await call(session);
        record(session, true);
      } catch {
        record(session, false);
        break;
      }
      await clock.advance(wait);
      if (store.crashed) break;
      if (session.pending === 0) durable = Math.max(durable, states.length - 1);
    }
    return { store, clock, states, durable, finished: !store.crashed };
  }

  it("reopens right whichever write the program stops at", async () => {
    const { store: full } = await runScript(-1);
    expect(full.writes).toBeGreaterThan(20);
    for (let crashAt = 0; crashAt < full.writes; crashAt++) {
      const { store, clock, states, durable } = await runScript(crashAt);
      const reopened = await ProjectSession.reopen(local, sessionOptions(store.inner, clock));
      if (durable < 0) {
        // Stopped before the first snapshot was complete: not a workspace yet.
        expect(reopened, `stopped at write ${crashAt}`).toBeNull();
        continue;
      }
      expect(reopened, `stopped at write ${crashAt}`).not.toBeNull();
      const at = states.findLastIndex(
        (s) => JSON.stringify(s) === JSON.stringify(documentOf(reopened!.project)),
      );
      expect(
        at,
        `stopped at write ${crashAt}: not a state the session passed`,
      ).toBeGreaterThanOrEqual(durable);

      // Work goes on from there, and the next reopen sees it.
      await reopened!.edit(moveOp(reopened!.project, "b", 0.77));
      const again = await ProjectSession.reopen(local, sessionOptions(store.inner, clock));
      expect(documentOf(again!.project), `stopped at write ${crashAt}`).toEqual(
        documentOf(reopened!.project),
      );
    }
  });
  it.each(["fail", "torn"] as const)(
    "gets every edit into the workspace after one %s write anywhere",
    async (fault) => {
      const total = (await runScript(-1)).store.writes;
      for (let failAt = 2; failAt < total; failAt++) {
        const clock = new FakeClock();
        const store = new FaultyStore();
        const session = await ProjectSession.start(sampleProject(), sessionOptions(store, clock));
        store.plan = (_kind, _path, index) => (index === failAt ? fault : "ok");
        for (const [, call, wait] of script) {
          await call(session).catch(() => undefined);
          await clock.advance(wait);
        }
        await session.flush();
        const reopened = (await ProjectSession.reopen(local, sessionOptions(store.inner, clock)))!;
        expect(documentOf(reopened.project), `${fault} at write ${failAt}`).toEqual(
          documentOf(session.project),
        );
        expect(JSON.stringify(reopened.history.entries)).toBe(
          JSON.stringify(session.history.entries),
        );
      }
    },
  );
});
