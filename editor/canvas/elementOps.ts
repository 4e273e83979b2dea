// Builders of operations on one element. Each returns an operation, or null when there is
// nothing to do; none of them changes the document it is given.
import type {
  Artboard,
  ArtboardUpdateOp,
  Box,
  Element,
  ElementAddOp,
  ElementReorderOp,
  ElementUpdateOp,
  Id,
  Operation,
  Project,
} from "../model";
import { elementPosition, layoutBoxForArtboard, newId, primaryArtboard } from "../model";
import type { Rect } from "./geometry";
import { artboardAspect, fromCanvasRect } from "./geometry";

/** An operation that adds one element, and that element's id for selecting it afterwards. */
export interface NewElementOp {
  readonly op: Operation;
  readonly id: Id;
}

export type ReorderPlace = "front" | "back" | "forward" | "backward";

export const REORDER_LABELS: Readonly<Record<"forward" | "backward", string>> = Object.freeze({
  forward: "Subir una capa",
  backward: "Bajar una capa",
});

export function updateElementOp(element: Element, patch: Partial<Element>): ElementUpdateOp {
  return {
    type: "element.update",
    id: element.id,
    before: element,
    after: { ...element, ...patch, id: element.id } as Element,
  };
}

export function setOverrideOp(
  artboard: Artboard,
  id: Id,
  patch: { readonly box?: Box; readonly visible?: boolean },
): ArtboardUpdateOp {
  const existing = Object.hasOwn(artboard.overrides, id) ? artboard.overrides[id] : undefined;
  return {
    type: "artboard.update",
    id: artboard.id,
    before: artboard,
    after: { ...artboard, overrides: { ...artboard.overrides, [id]: { ...existing, ...patch } } },
  };
}

function ownOverride(artboard: Artboard, id: Id) {
  return Object.hasOwn(artboard.overrides, id) ? artboard.overrides[id] : undefined;
}

/** The element's own box on the primary artboard, unless a format override holds it. */
export function setBoxOp(
  project: Project,
  artboard: Artboard,
  element: Element,
  box: Box,
): Operation {
  if (
    artboard.id === project.primaryArtboardId &&
    ownOverride(artboard, element.id)?.box === undefined
  ) {
    return updateElementOp(element, { box });
  }
  return setOverrideOp(artboard, element.id, { box });
}

export function setCanvasBoxOp(
  project: Project,
  artboard: Artboard,
  element: Element,
  rect: Rect,
): Operation {
  return setBoxOp(project, artboard, element, fromCanvasRect(rect, artboardAspect(artboard)));
}

export function setVisibilityOp(
  project: Project,
  artboard: Artboard,
  element: Element,
  visible: boolean,
): Operation {
  if (
    artboard.id === project.primaryArtboardId &&
    ownOverride(artboard, element.id)?.visible === undefined
  ) {
    return updateElementOp(element, { visible });
  }
  return setOverrideOp(artboard, element.id, { visible });
}

export function setRotationOp(element: Element, degrees: number): ElementUpdateOp {
  return updateElementOp(element, { rotation: degrees });
}

/** On top of the drawing order. */
export function addElementOp(project: Project, element: Element): ElementAddOp {
  return { type: "element.add", element, index: project.elements.length };
}

/** A copy directly above its source, moved by `offset` artboard heights on the primary format. */
export function duplicateElementOp(project: Project, id: Id, offset = 0.02): NewElementOp | null {
  const position = elementPosition(project, id);
  if (position === undefined) return null;
  const source = project.elements[position]!;
  const aspect = artboardAspect(primaryArtboard(project));
  const copy = {
    ...source,
    id: newId(),
    name: `${source.name} copia`,
    box: { ...source.box, x: source.box.x + offset / aspect, y: source.box.y + offset },
  } as Element;
  return { op: { type: "element.add", element: copy, index: position + 1 }, id: copy.id };
}

export function reorderElementOp(
  project: Project,
  id: Id,
  place: ReorderPlace,
): ElementReorderOp | null {
  const from = elementPosition(project, id);
  if (from === undefined) return null;
  const last = project.elements.length - 1;
  const to =
    place === "front"
      ? last
      : place === "back"
        ? 0
        : place === "forward"
          ? Math.min(last, from + 1)
          : Math.max(0, from - 1);
  return to === from ? null : { type: "element.reorder", id, from, to };
}

/** The element's box on the artboard moved by dx, dy canvas units. */
export function nudgeElementOp(
  project: Project,
  artboard: Artboard,
  element: Element,
  dx: number,
  dy: number,
): Operation {
  const box = layoutBoxForArtboard(project, artboard, element).box;
  const moved = { ...box, x: box.x + dx / artboardAspect(artboard), y: box.y + dy };
  return setBoxOp(project, artboard, element, moved);
}
