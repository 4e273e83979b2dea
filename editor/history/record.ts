// Recording an edit, undo and redo: each returns a new project and history and leaves the
// ones it was given untouched, so a rejected operation changes nothing.
import type { IsoTime, Operation, Project } from "../model";
import { applyOperation, invertOperation, operationLabel } from "../model";
import { COALESCE_WINDOW_MS } from "./constants";
import type {
  EditOptions,
  EditStep,
  HistoryEntry,
  HistoryState,
  UndoRedoStep,
} from "./historyEntry";
import { findEntry, listsOf, makeHistory, nextSeq, topSeqOf } from "./historyEntry";
import { SharedList } from "./sharedList";
import { canCoalesce, mergeOperations } from "./mergeIdentity";
import { isUsableEntry } from "./storedEntry";

export function recordEdit(
  project: Project,
  history: HistoryState,
  op: Operation,
  options: EditOptions = {},
): EditStep {
  const now = options.now ?? new Date().toISOString();
  const applied: Project = { ...applyOperation(project, op), updatedAt: now };
  const lists = listsOf(history);
  const last = lists.entries.last;

  if (
    last !== undefined &&
    last.kind === "do" &&
    last.mergeKey !== undefined &&
    last.mergeKey === options.mergeKey &&
    msBetween(last.at, now) <= COALESCE_WINDOW_MS &&
    canCoalesce(last.op, op, options.mergeKey)
  ) {
    const merged: HistoryEntry = { ...last, at: now, op: mergeOperations(last.op, op) };
    const next = {
      ...lists,
      entries: lists.entries.withLast(merged),
      redoable: SharedList.empty<number>(),
    };
    return { project: applied, history: makeHistory(next, topSeqOf(history)), coalesced: true };
  }

  const seq = nextSeq(history);
  const label = options.label ?? operationLabel(op);
  const entry: HistoryEntry =
    options.mergeKey === undefined
      ? { seq, at: now, kind: "do", label, op }
      : { seq, at: now, kind: "do", label, op, mergeKey: options.mergeKey };
  return {
    project: applied,
    history: makeHistory(
      {
        entries: lists.entries.push(entry),
        undoable: lists.undoable.push(seq),
        redoable: SharedList.empty(),
      },
      seq,
    ),
    coalesced: false,
  };
}

export function undoStep(
  project: Project,
  history: HistoryState,
  now: IsoTime = new Date().toISOString(),
): UndoRedoStep | null {
  return stackStep(project, history, now, "undo");
}

export function redoStep(
  project: Project,
  history: HistoryState,
  now: IsoTime = new Date().toISOString(),
): UndoRedoStep | null {
  return stackStep(project, history, now, "redo");
}

/** Takes the top of one stack, applies it (inverted for an undo) and puts it on the other. */
function stackStep(
  project: Project,
  history: HistoryState,
  now: IsoTime,
  kind: "undo" | "redo",
): UndoRedoStep | null {
  const lists = listsOf(history);
  let from = kind === "undo" ? lists.undoable : lists.redoable;
  const to = kind === "undo" ? lists.redoable : lists.undoable;
  let s: number | undefined;
  let done: HistoryEntry | undefined;
  // A step whose line turns out damaged is passed over, as the unreadable line it is.
  for (;;) {
    s = from.last;
    done = s === undefined ? undefined : findEntry(history, s);
    if (done === undefined || isUsableEntry(done)) break;
    from = from.pop();
  }
  if (s === undefined || done === undefined) return null;
  const op = kind === "undo" ? invertOperation(done.op) : done.op;
  const applied: Project = { ...applyOperation(project, op), updatedAt: now };
  const seq = nextSeq(history);
  const entry: HistoryEntry = { seq, at: now, kind, label: done.label, op, ref: s };
  const [undoable, redoable] =
    kind === "undo" ? [from.pop(), to.push(s)] : [to.push(s), from.pop()];
  return {
    project: applied,
    history: makeHistory({ entries: lists.entries.push(entry), undoable, redoable }, seq),
    label: done.label,
  };
}

/** Milliseconds from one ISO time to another (negative when `to` is earlier). */
export function msBetween(from: IsoTime, to: IsoTime): number {
  return Date.parse(to) - Date.parse(from);
}
