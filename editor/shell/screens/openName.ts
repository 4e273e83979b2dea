import { UNTITLED_NAME, type Project } from "../../model";

/**
 * The list with the open project's row under the name the session holds now: a rename is
 * written to the project's files a moment later, and the lists must not show the old one.
 */
export function withOpenName<T extends { readonly projectId: string; readonly name: string }>(
  list: readonly T[],
  open: Project | null,
): readonly T[] {
  if (open === null) return list;
  const name = open.name ?? UNTITLED_NAME;
  if (!list.some((e) => e.projectId === open.id && e.name !== name)) return list;
  return list.map((e) => (e.projectId === open.id ? { ...e, name } : e));
}
