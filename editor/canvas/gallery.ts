// The gallery as the panels see it, keeping elements in it, deleting and placing from it.
import type { Box, Element, Id, LibraryAddOp, LibraryItem, Operation, Project } from "../model";
import { contentSignature, elementPosition, findLibraryItem, newId } from "../model";
import type { NewElementOp } from "./elementOps";

/** One row of the gallery: one per distinct content. */
export interface GalleryEntry {
  readonly key: string;
  /** The first element on the canvas with this content, else the kept item's element. */
  readonly element: Element;
  /** The last kept item with this content, or null. */
  readonly item: LibraryItem | null;
  readonly enUso: boolean;
  readonly copias: number;
}

export function galleryEntries(project: Project): GalleryEntry[] {
  const rows = new Map<string, GalleryEntry>();
  for (const element of project.elements) {
    if (element.type === "group") continue;
    const key = contentSignature(element);
    const row = rows.get(key);
    if (row) rows.set(key, { ...row, copias: row.copias + 1 });
    else rows.set(key, { key, element, item: null, enUso: true, copias: 1 });
  }
  for (const item of project.library) {
    const key = contentSignature(item.element);
    const row = rows.get(key);
    if (row) rows.set(key, { ...row, item });
    else rows.set(key, { key, element: item.element, item, enUso: false, copias: 0 });
  }
  // A Map keeps the order in which rows were first added.
  return [...rows.values()];
}

const isoOf = (time: Date | string): string =>
  typeof time === "string" ? time : time.toISOString();

/** "library.add" of each element whose content the gallery does not hold yet. */
export function libraryAddOps(
  project: Project,
  elements: readonly Element[],
  time: Date | string = new Date(),
): LibraryAddOp[] {
  const ops: LibraryAddOp[] = [];
  const seen = new Set<string>();
  const library: LibraryItem[] = [...project.library];
  for (const element of elements) {
    if (element.type === "group") continue;
    const key = contentSignature(element);
    if (seen.has(key)) continue;
    seen.add(key);
    if (findLibraryItem(library, element) !== undefined) continue;
    const item: LibraryItem = { id: newId(), element, addedAt: isoOf(time) };
    ops.push({ type: "library.add", item, index: library.length });
    library.push(item);
  }
  return ops;
}

/** Removes the element; its content stays in the gallery unless already kept there. */
export function deleteElementOp(
  project: Project,
  id: Id,
  time: Date | string = new Date(),
): Operation | null {
  const index = elementPosition(project, id);
  if (index === undefined) return null;
  const element = project.elements[index]!;
  const remove: Operation = { type: "element.remove", element, index };
  const keep = libraryAddOps(project, [element], time);
  if (keep.length === 0) return remove;
  return { type: "batch", label: `Eliminar ${element.name}`, ops: [...keep, remove] };
}

export function deleteElementsOp(
  project: Project,
  ids: readonly Id[],
  time: Date | string = new Date(),
): Operation | null {
  const removed: { element: Element; index: number }[] = [];
  for (const id of ids) {
    const index = elementPosition(project, id);
    if (index === undefined || removed.some((r) => r.index === index)) continue;
    removed.push({ element: project.elements[index]!, index });
  }
  if (removed.length === 0) return null;
  if (removed.length === 1) return deleteElementOp(project, removed[0]!.element.id, time);
  // From the top down, so each recorded position still holds when its removal applies.
  removed.sort((a, b) => b.index - a.index);
  const keep = libraryAddOps(
    project,
    removed.map((r) => r.element),
    time,
  );
  const removals: Operation[] = removed.map((r) => ({ type: "element.remove", ...r }));
  return {
    type: "batch",
    label: `Eliminar ${removed.length} elementos`,
    ops: [...keep, ...removals],
  };
}

/** A new copy of the entry's element on top of the drawing order, visible. */
export function placeLibraryItem(
  project: Project,
  entry: { readonly element: Element },
  box?: Box,
): NewElementOp {
  const copy = {
    ...entry.element,
    id: newId(),
    visible: true,
    ...(box === undefined ? {} : { box }),
  } as Element;
  return {
    op: { type: "element.add", element: copy, index: project.elements.length },
    id: copy.id,
  };
}

export function removeLibraryItemOp(project: Project, itemId: Id): Operation | null {
  const index = project.library.findIndex((item) => item.id === itemId);
  if (index < 0) return null;
  return { type: "library.remove", item: project.library[index]!, index };
}
