// The records of the history log and the in-memory history with its two stacks.
import type { IsoTime, Operation, Project } from "../model";
import { SharedList } from "./sharedList";

export type HistoryKind = "do" | "undo" | "redo";

/** Marks an edit as the continuation of the previous one; compared only for equality. */
export type MergeKey = string;

/** One line of "history.ndjson". */
export interface HistoryEntry {
  readonly seq: number;
  readonly at: IsoTime;
  readonly kind: HistoryKind;
  readonly label: string;
  /** What this entry applied; for "undo" the inverse of the undone operation. */
  readonly op: Operation;
  /** Only on "do" entries recorded with a merge key. */
  readonly mergeKey?: MergeKey;
  /** Only on "undo" and "redo" entries: the `seq` of the "do" entry undone or redone. */
  readonly ref?: number;
}

export interface HistoryState {
  /** In order of `seq`. */
  readonly entries: readonly HistoryEntry[];
  /** `seq` values of "do" entries that can be undone; the last is the top. */
  readonly undoable: readonly number[];
  /** `seq` values of "do" entries that can be redone; the last is the top. */
  readonly redoable: readonly number[];
  /**
   * The highest `seq` handed out or known to be taken: by any entry of the log, and by a
   * snapshot that holds an entry the log lost. Numbers at or below it are never reused.
   * Absent on a history built by hand; the entries then decide alone.
   */
  readonly topSeq?: number;
}

export interface EditOptions {
  readonly mergeKey?: MergeKey;
  readonly label?: string;
  readonly now?: IsoTime;
}

export interface EditStep {
  readonly project: Project;
  readonly history: HistoryState;
  /** Whether the edit merged into the newest entry. */
  readonly coalesced: boolean;
}

export interface UndoRedoStep {
  readonly project: Project;
  readonly history: HistoryState;
  /** Label of the entry undone or redone. */
  readonly label: string;
}

export type HistoryStep = EditStep | UndoRedoStep;

// The histories made here keep their entries and stacks in shared lists, so that an edit
// costs the same in a history of ten entries and of a hundred thousand; the arrays that
// `entries`, `undoable` and `redoable` show are made when first read.
const LISTS = Symbol("historyLists");

export interface HistoryLists {
  readonly entries: SharedList<HistoryEntry>;
  readonly undoable: SharedList<number>;
  readonly redoable: SharedList<number>;
}

export function makeHistory(lists: HistoryLists, topSeq: number): HistoryState {
  const state: HistoryState = {
    get entries() {
      return lists.entries.items;
    },
    get undoable() {
      return lists.undoable.items;
    },
    get redoable() {
      return lists.redoable.items;
    },
    topSeq,
  };
  // Not enumerable: a spread copy of the state is a plain record and carries no stale lists.
  Object.defineProperty(state, LISTS, { value: lists });
  return state;
}

const adopted = new WeakMap<HistoryState, HistoryLists>();

/** The shared lists of a history, made from its arrays for a history built by hand. */
export function listsOf(history: HistoryState): HistoryLists {
  const own = (history as { [LISTS]?: HistoryLists })[LISTS];
  if (own !== undefined) return own;
  let lists = adopted.get(history);
  if (lists === undefined) {
    lists = {
      entries: SharedList.of(history.entries),
      undoable: SharedList.of(history.undoable),
      redoable: SharedList.of(history.redoable),
    };
    adopted.set(history, lists);
  }
  return lists;
}

export function emptyHistory(): HistoryState {
  return makeHistory(
    { entries: SharedList.empty(), undoable: SharedList.empty(), redoable: SharedList.empty() },
    0,
  );
}

export function lastEntry(history: HistoryState): HistoryEntry | undefined {
  return listsOf(history).entries.last;
}

export function entryCount(history: HistoryState): number {
  return listsOf(history).entries.length;
}

/** The highest `seq` taken so far, 0 for an empty history. */
export function topSeqOf(history: HistoryState): number {
  const newest = lastEntry(history);
  if (history.topSeq !== undefined) {
    return newest && newest.seq > history.topSeq ? newest.seq : history.topSeq;
  }
  return highestSeq(history.entries);
}

/** The highest `seq` of the entries, 0 for none. */
export function highestSeq(entries: readonly HistoryEntry[]): number {
  let top = 0;
  for (const entry of entries) if (entry.seq > top) top = entry.seq;
  return top;
}

/**
 * The `seq` of the next entry: one above the newest entry, and above every number already
 * taken, so that a number whose entry was lost is never given out twice.
 */
export function nextSeq(history: HistoryState): number {
  return topSeqOf(history) + 1;
}

/** The same history with `seq` numbers up to `seq` counted as taken. */
export function reserveSeq(history: HistoryState, seq: number): HistoryState {
  return makeHistory(listsOf(history), Math.max(seq, topSeqOf(history)));
}

export function findEntry(history: HistoryState, seq: number): HistoryEntry {
  const entry = listsOf(history).entries.find((e) => e.seq === seq);
  if (!entry) throw new Error(`Historial sin la entrada ${seq}`);
  return entry;
}

/** The newest entry's `seq`, 0 when there is none. */
export function currentSeqOf(history: HistoryState): number {
  return lastEntry(history)?.seq ?? 0;
}
