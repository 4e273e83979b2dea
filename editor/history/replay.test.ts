import { describe, expect, it } from "vitest";
import type { Project } from "../model";
import { applyOperation } from "../model";
import type { HistoryEntry, HistoryState } from "./historyEntry";
import { emptyHistory } from "./historyEntry";
import { recordEdit, redoStep, undoStep } from "./record";
import { replayHistory, restoreBatch } from "./replay";
import { T0, addShapeOp, documentOf, iso, moveOp, sampleProject } from "./fixtures";

type Step = "do" | "undo" | "redo";

/** Runs the steps in memory; returns the final run and every intermediate project. */
function run(steps: Step[]): { project: Project; history: HistoryState; states: Project[] } {
  let project = sampleProject();
  let history = emptyHistory();
  const states = [project];
  steps.forEach((step, i) => {
    const now = iso(T0 + i * 1000);
    const next =
      step === "do"
        ? recordEdit(project, history, moveOp(project, "a", 0.1 * (i + 2)), { now })
        : step === "undo"
          ? undoStep(project, history, now)!
          : redoStep(project, history, now)!;
    project = next.project;
    history = next.history;
    states.push(project);
  });
  return { project, history, states };
}

describe("rebuilding the stacks", () => {
  it.each<[Step[], number[], number[]]>([
    [["do", "do", "undo", "do"], [1, 4], []],
    [["do", "undo", "redo"], [1], []],
    [["do", "do", "undo", "undo"], [], [2, 1]],
    [["do", "do", "undo", "undo", "redo"], [1], [2]],
  ])("%j gives undoable %j and redoable %j, in memory and replayed", (steps, undo, redo) => {
    const { history } = run(steps);
    expect([history.undoable, history.redoable]).toEqual([undo, redo]);
    const replayed = replayHistory(history.entries);
    expect([replayed.undoable, replayed.redoable]).toEqual([undo, redo]);
    expect(replayed.entries).toEqual(history.entries);
    expect(replayed.entries).not.toBe(history.entries);
  });

  it("ignores undo and redo entries without a numeric ref and kinds it does not know", () => {
    const op = addShapeOp(sampleProject(), "c");
    const entries = [
      { seq: 1, at: iso(T0), kind: "do", label: "x", op },
      { seq: 2, at: iso(T0), kind: "undo", label: "x", op },
      { seq: 3, at: iso(T0), kind: "mover", label: "x", op },
      { seq: 4, at: iso(T0), kind: "undo", label: "x", op, ref: null },
      { seq: 5, at: iso(T0), kind: "redo", label: "x", op, ref: "1" },
    ] as unknown as HistoryEntry[];
    expect(replayHistory(entries)).toMatchObject({ undoable: [1], redoable: [] });
  });
});

describe("returning to an earlier point", () => {
  it("undoes every later entry, do, undo and redo alike, in one batch", () => {
    const { project, history, states } = run(["do", "do", "undo", "redo", "do", "undo"]);
    for (const seq of [0, 1, 2, 3, 4, 5]) {
      const batch = restoreBatch(history.entries, seq, "Volver a Guardado")!;
      expect(batch.label).toBe("Volver a Guardado");
      expect(documentOf(applyOperation(project, batch))).toEqual(documentOf(states[seq]!));
    }
    expect(restoreBatch(history.entries, 6, "Volver a Guardado")).toBeNull();
  });
});
