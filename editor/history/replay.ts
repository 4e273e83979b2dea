// Rebuilding the stacks from a stored log, and the batch that returns to an earlier point.
import type { BatchOp } from "../model";
import { invertOperation } from "../model";
import type { HistoryEntry, HistoryState } from "./historyEntry";
import { highestSeq, makeHistory } from "./historyEntry";
import { SharedList } from "./sharedList";
import { isUsableEntry } from "./storedEntry";

export function replayHistory(entries: readonly HistoryEntry[]): HistoryState {
  const undoable: number[] = [];
  let redoable: number[] = [];
  for (const entry of entries) {
    if (entry.kind === "do") {
      undoable.push(entry.seq);
      redoable = [];
    } else if (entry.kind === "undo" && hasRef(entry)) {
      removeAll(undoable, entry.ref);
      redoable.push(entry.ref);
    } else if (entry.kind === "redo" && hasRef(entry)) {
      removeAll(redoable, entry.ref);
      undoable.push(entry.ref);
    }
  }
  return makeHistory(
    {
      entries: SharedList.of(entries),
      undoable: SharedList.of(undoable),
      redoable: SharedList.of(redoable),
    },
    highestSeq(entries),
  );
}

/**
 * The batch that takes the current document back to how it was right after the entry `seq`:
 * the inverses of every later entry, newest first. Null when no entry follows `seq`.
 */
export function restoreBatch(
  entries: readonly HistoryEntry[],
  seq: number,
  label: string,
): BatchOp | null {
  const later = entries.filter((entry) => entry.seq > seq && isUsableEntry(entry));
  if (later.length === 0) return null;
  const ops = later.reverse().map((entry) => invertOperation(entry.op));
  return { type: "batch", label, ops };
}

// A stored line may carry `"ref": null` or a text; such an entry names no "do" entry, and
// putting it on a stack would make the next undo or redo fail.
function hasRef(entry: HistoryEntry): entry is HistoryEntry & { ref: number } {
  return typeof entry.ref === "number";
}

function removeAll(stack: number[], value: number): void {
  let kept = 0;
  for (const item of stack) if (item !== value) stack[kept++] = item;
  stack.length = kept;
}
