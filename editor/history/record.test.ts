import { describe, expect, it } from "vitest";
import type { BatchOp, Operation, Project } from "../model";
import { OpConflictError } from "../model";
import { flushableCount, snapshotDue } from "./flushRule";
import type { HistoryEntry, HistoryState } from "./historyEntry";
import { emptyHistory, findEntry, nextSeq } from "./historyEntry";
import { recordEdit, redoStep, undoStep } from "./record";
import { T0, addShapeOp, iso, moveOnArtboardOp, moveOp, sampleProject } from "./fixtures";

interface Run {
  project: Project;
  history: HistoryState;
}

/** Records `op(project)` at T0 + ms on top of `run`. */
function edit(
  run: Run,
  op: (p: Project) => Operation,
  ms: number,
  mergeKey?: string,
): Run & { coalesced: boolean } {
  return recordEdit(run.project, run.history, op(run.project), { mergeKey, now: iso(T0 + ms) });
}

const fresh = (): Run => ({ project: sampleProject(), history: emptyHistory() });
const xOf = (p: Project, id: string) => p.elements[p.elementIndex[id]!]!.box.x;

describe("recording edits", () => {
  it("turns a 3 s drag of 16 ms steps into one entry spanning the whole gesture", () => {
    let run = fresh();
    for (let t = 0, x = 0.1; t <= 3000; t += 16, x += 0.001) {
      run = edit(run, (p) => moveOp(p, "a", x), t, "move:a");
    }
    const [entry] = run.history.entries;
    expect(run.history.entries).toHaveLength(1);
    expect(entry!.seq).toBe(1);
    expect(entry!.label).toBe("Editar Forma a");
    expect(entry!.at).toBe(iso(T0 + 2992));
    const op = entry!.op as Extract<Operation, { type: "element.update" }>;
    expect(op.before.box.x).toBe(0.1);
    expect(op.after.box.x).toBe(xOf(run.project, "a"));
    expect(run.history.undoable).toEqual([1]);
    expect(run.project.updatedAt).toBe(iso(T0 + 2992));

    const undone = undoStep(run.project, run.history, iso(T0 + 5000))!;
    expect(xOf(undone.project, "a")).toBe(0.1);
    expect(undone.label).toBe("Editar Forma a");
  });

  it.each([
    [700, 1],
    [701, 2],
    [-50, 1],
  ])("two keyed edits %i ms apart give %i entries", (gap, count) => {
    let run = edit(fresh(), (p) => moveOp(p, "a", 0.2), 1000, "move:a");
    run = edit(run, (p) => moveOp(p, "a", 0.3), 1000 + gap, "move:a");
    expect(run.history.entries).toHaveLength(count);
    expect(xOf(run.project, "a")).toBe(0.3);
  });

  it.each<[string, (r: Run) => Run]>([
    ["no merge key on the second edit", (r) => edit(r, (p) => moveOp(p, "a", 0.3), 100)],
    ["another merge key", (r) => edit(r, (p) => moveOp(p, "a", 0.3), 100, "resize:a")],
    ["the same key on another element", (r) => edit(r, (p) => moveOp(p, "b", 0.3), 100, "move:a")],
    [
      "an undo in between",
      (r) => {
        const u = undoStep(r.project, r.history, iso(T0 + 50))!;
        return edit(u, (p) => moveOp(p, "a", 0.3), 100, "move:a");
      },
    ],
  ])("starts a new entry after a keyed edit with %s", (_, next) => {
    const run = next(edit(fresh(), (p) => moveOp(p, "a", 0.2), 0, "move:a"));
    const last = run.history.entries[run.history.entries.length - 1]!;
    expect(last.kind).toBe("do");
    expect(run.history.entries.filter((e) => e.kind === "do")).toHaveLength(2);
  });

  it("coalesces moves on a secondary format by the overrides they change", () => {
    let run = edit(fresh(), (p) => moveOnArtboardOp(p, "story", "a", 0.2), 0, "move:a");
    // Set anew with equal values: still a change of "a", so it merges.
    run = edit(run, (p) => moveOnArtboardOp(p, "story", "a", 0.2), 100, "move:a");
    expect(run.history.entries).toHaveLength(1);
    run = edit(run, (p) => moveOnArtboardOp(p, "story", "a", 0.4), 200, "move:a");
    expect(run.history.entries).toHaveLength(1);
    const op = run.history.entries[0]!.op as Extract<Operation, { type: "artboard.update" }>;
    expect(op.before.overrides).toEqual({});
    expect(op.after.overrides.a!.box!.x).toBe(0.4);
    // Another element's override under the same key is another thing.
    run = edit(run, (p) => moveOnArtboardOp(p, "story", "b", 0.4), 300, "move:a");
    expect(run.history.entries).toHaveLength(2);
  });

  it("merges batches position by position and never merges a batch that adds", () => {
    const moveBoth = (p: Project, x: number): BatchOp => ({
      type: "batch",
      label: "Mover",
      ops: [moveOp(p, "a", x), moveOp(p, "b", x)],
    });
    let run = edit(fresh(), (p) => moveBoth(p, 0.2), 0, "move:a+b");
    run = edit(run, (p) => moveBoth(p, 0.3), 100, "move:a+b");
    expect(run.history.entries).toHaveLength(1);
    const merged = run.history.entries[0]!.op as BatchOp;
    const inner = merged.ops as Extract<Operation, { type: "element.update" }>[];
    expect(inner.map((o) => [o.before.box.x, o.after.box.x])).toEqual([
      [0.1, 0.3],
      [0.5, 0.3],
    ]);
    expect(run.history.entries[0]!.label).toBe("Mover");

    const addBatch = (p: Project, id: string): BatchOp => ({
      type: "batch",
      label: "Añadir",
      ops: [addShapeOp(p, id)],
    });
    run = edit(run, (p) => addBatch(p, "c"), 200, "add");
    run = edit(run, (p) => addBatch(p, "d"), 300, "add");
    expect(run.history.entries).toHaveLength(3);
  });

  it("raises the conflict of a rejected operation and leaves everything as it was", () => {
    const run = edit(fresh(), (p) => addShapeOp(p, "c"), 0);
    const before = { project: run.project, history: run.history };
    expect(() => edit(run, () => addShapeOp(sampleProject(), "a"), 100)).toThrow(OpConflictError);
    expect(run.project).toBe(before.project);
    expect(run.history.entries).toHaveLength(1);
  });
});

describe("undo and redo", () => {
  it("appends entries that carry what they applied and move seq between the stacks", () => {
    let run: Run = edit(fresh(), (p) => addShapeOp(p, "c"), 0);
    run = edit(run, (p) => moveOp(p, "c", 0.7), 10);
    const undone = undoStep(run.project, run.history, iso(T0 + 20))!;
    expect(undone.history.undoable).toEqual([1]);
    expect(undone.history.redoable).toEqual([2]);
    expect(xOf(undone.project, "c")).toBe(0.1);
    const undoEntry = undone.history.entries[2]!;
    expect(undoEntry).toMatchObject({ seq: 3, kind: "undo", ref: 2, label: "Editar Forma c" });
    expect(undoEntry.op).toMatchObject({ type: "element.update", after: { box: { x: 0.1 } } });

    const redone = redoStep(undone.project, undone.history, iso(T0 + 30))!;
    expect(redone.history.entries[3]).toMatchObject({ seq: 4, kind: "redo", ref: 2 });
    expect(redone.history.entries[3]!.op).toBe(run.history.entries[1]!.op);
    expect(xOf(redone.project, "c")).toBe(0.7);
    expect(redone.history.undoable).toEqual([1, 2]);
    expect(redone.history.redoable).toEqual([]);
    expect(redone.project.updatedAt).toBe(iso(T0 + 30));

    // A new edit empties the redo stack.
    const again = undoStep(redone.project, redone.history, iso(T0 + 40))!;
    const branched = edit(again, (p) => moveOp(p, "a", 0.9), 50);
    expect(branched.history.redoable).toEqual([]);
    expect(redoStep(branched.project, branched.history, iso(T0 + 60))).toBeNull();
  });

  it("answers null on an empty history, and names a missing entry", () => {
    const run = fresh();
    expect(nextSeq(run.history)).toBe(1);
    expect(undoStep(run.project, run.history)).toBeNull();
    expect(redoStep(run.project, run.history)).toBeNull();
    const broken: HistoryState = { entries: [], undoable: [7], redoable: [] };
    expect(() => undoStep(run.project, broken)).toThrow("Historial sin la entrada 7");
    expect(() => findEntry(broken, 3)).toThrow("Historial sin la entrada 3");
  });

  it("never hands out a seq that a lost entry or a snapshot has taken", () => {
    const run = fresh();
    const reserved: HistoryState = { ...emptyHistory(), topSeq: 12 };
    const step = recordEdit(run.project, reserved, moveOp(run.project, "a", 0.3));
    expect(step.history.entries[0]!.seq).toBe(13);
  });
});

describe("earlier histories", () => {
  it("stay exactly as they were while later ones grow, merge and branch from them", () => {
    const states: Run[] = [fresh()];
    const seen: string[] = [];
    const keep = (run: Run) => {
      states.push(run);
      seen.push(JSON.stringify([run.history.entries, run.history.undoable, run.history.redoable]));
      return run;
    };
    const undo = (run: Run, ms: number) => undoStep(run.project, run.history, iso(T0 + ms))!;
    const s1 = keep(edit(states[0]!, (p) => addShapeOp(p, "c"), 0));
    const s2 = keep(edit(s1, (p) => moveOp(p, "c", 0.2), 10, "move:c"));
    const s3 = keep(edit(s2, (p) => moveOp(p, "c", 0.3), 20, "move:c"));
    const s4 = keep(undo(s3, 30));
    keep(edit(s4, (p) => moveOp(p, "a", 0.9), 40));
    // Branches: a second edit on top of states that already have a successor.
    keep(edit(s2, (p) => moveOp(p, "b", 0.7), 50));
    keep(edit(s1, (p) => moveOp(p, "a", 0.6), 60));
    keep(undo(s4, 70));
    keep(redoStep(s4.project, s4.history, iso(T0 + 80))!);

    states.slice(1).forEach((run, i) => {
      const now = JSON.stringify([run.history.entries, run.history.undoable, run.history.redoable]);
      expect(now, `state ${i + 1}`).toBe(seen[i]);
    });
    expect(s2.history.entries).toHaveLength(2);
    expect(s3.history.entries[1]!.op).toMatchObject({ after: { box: { x: 0.3 } } });
    expect(states[6]!.history.entries.map((e) => e.seq)).toEqual([1, 2, 3]);
    expect(states[7]!.history.undoable).toEqual([1, 2]);
    expect(states[7]!.history.entries[1]!.op).toMatchObject({ id: "a" });
  });
});

describe("what may be written", () => {
  const entry = (over: Partial<HistoryEntry>): HistoryEntry => ({
    seq: 1,
    at: iso(T0),
    kind: "do",
    label: "x",
    op: addShapeOp(sampleProject(), "z"),
    ...over,
  });
  const state = (last: HistoryEntry): HistoryState => ({
    entries: [entry({ seq: 1 }), { ...last, seq: 2 }],
    undoable: [],
    redoable: [],
  });

  it.each<[string, HistoryEntry, number, number]>([
    ["a keyed do entry 699 ms old is held back", entry({ mergeKey: "k" }), 699, 1],
    ["a keyed do entry 700 ms old is writable", entry({ mergeKey: "k" }), 700, 2],
    ["an entry without a merge key is writable at once", entry({}), 0, 2],
    ["an undo entry is writable at once", entry({ kind: "undo", ref: 1 }), 0, 2],
  ])("%s", (_, last, age, count) => {
    expect(flushableCount(state(last), iso(T0 + age))).toBe(count);
  });

  it("holds back nothing of an empty history and finds a snapshot due at 200 entries", () => {
    expect(flushableCount(emptyHistory(), iso(T0))).toBe(0);
    expect(snapshotDue(emptyHistory(), 0)).toBe(false);
    const at = (seq: number): HistoryState => ({
      entries: [entry({ seq })],
      undoable: [],
      redoable: [],
    });
    expect(snapshotDue(at(200), 0)).toBe(true);
    expect(snapshotDue(at(199), 0)).toBe(false);
    expect(snapshotDue(at(410), 210)).toBe(true);
  });
});
