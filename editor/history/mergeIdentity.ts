// Which edits may coalesce: only edits of the same thing, marked with the same merge key.
import type { Artboard, Operation } from "../model";
import type { MergeKey } from "./historyEntry";

/** Names what an operation changes, or null when it never coalesces. */
export function mergeIdentity(op: Operation): string | null {
  switch (op.type) {
    case "element.update":
      return `element:${op.id}`;
    case "artboard.update":
      return `artboard:${op.id}:${changedOverrideIds(op.before, op.after)}`;
    case "project.update":
      return "project";
    case "batch": {
      const parts: string[] = [];
      for (const inner of op.ops) {
        const identity = mergeIdentity(inner);
        if (identity === null) return null;
        parts.push(identity);
      }
      return `batch:${op.label}[${parts.join("|")}]`;
    }
    default:
      return null;
  }
}

/**
 * The element ids whose override entry the update put in place or took away, sorted by code
 * unit and joined by ",". An entry carried over from `before` is the same record and does not
 * count; one set anew counts even when its values are equal.
 */
export function changedOverrideIds(before: Artboard, after: Artboard): string {
  const changed: string[] = [];
  for (const id of Object.keys(before.overrides)) {
    if (!Object.hasOwn(after.overrides, id) || after.overrides[id] !== before.overrides[id]) {
      changed.push(id);
    }
  }
  for (const id of Object.keys(after.overrides)) {
    if (!Object.hasOwn(before.overrides, id)) changed.push(id);
  }
  return changed.sort().join(",");
}

export function canCoalesce(previous: Operation, op: Operation, mergeKey?: MergeKey): boolean {
  if (mergeKey === undefined) return false;
  const identity = mergeIdentity(op);
  return identity !== null && identity === mergeIdentity(previous);
}

/** One operation with the state before `previous` and the state after `next`. */
export function mergeOperations(previous: Operation, next: Operation): Operation {
  switch (next.type) {
    case "element.update":
      return previous.type === "element.update" ? { ...next, before: previous.before } : next;
    case "artboard.update":
      return previous.type === "artboard.update" ? { ...next, before: previous.before } : next;
    case "project.update":
      return previous.type === "project.update" ? { ...next, before: previous.before } : next;
    case "batch":
      if (previous.type !== "batch") return next;
      return {
        ...next,
        ops: next.ops.map((op, i) => {
          const earlier = previous.ops[i];
          return earlier ? mergeOperations(earlier, op) : op;
        }),
      };
    default:
      return next;
  }
}
