// Merge keys and selection lists.
import type { MergeKey } from "../history";
import type { Id, Project } from "../model";
import { elementPosition } from "../model";

/** "<kind>:<id>", or for a list (even of one) "<kind>:<id>+<id>+…" with the ids sorted. */
export function makeMergeKey(kind: string, ids: Id | readonly Id[]): MergeKey {
  if (typeof ids === "string") return `${kind}:${ids}`;
  // Ids are digits and lower-case letters, so code-unit order is the character order.
  return `${kind}:${[...ids].sort().join("+")}`;
}

export function toggleInList(ids: readonly Id[], id: Id): Id[] {
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}

/** The ids still in the project; the same list when none was dropped. */
export function pruneSelection(project: Project | null, ids: readonly Id[]): readonly Id[] {
  if (project === null) return [];
  const kept = ids.filter((id) => elementPosition(project, id) !== undefined);
  return kept.length === ids.length ? ids : kept;
}
