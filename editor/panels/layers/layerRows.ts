import { groupMembers } from "../../canvas";
import type { UiIconName } from "../../catalog";
import type {
  Artboard,
  Element,
  ElementReorderOp,
  ElementType,
  GroupElement,
  Id,
  Project,
} from "../../model";
import { elementPosition, layoutBoxForArtboard } from "../../model";

export const LAYER_KIND_ICONS: Readonly<Record<ElementType, UiIconName>> = Object.freeze({
  text: "texto",
  image: "imagen",
  shape: "forma",
  sticker: "pegatina",
  platformBadges: "plataformas",
  group: "grupo",
});

export interface LayerRow {
  readonly element: Element;
  /** A member shown indented under its group. */
  readonly child: boolean;
  readonly visible: boolean;
  readonly locked: boolean;
  readonly marked: boolean;
  /** For a group: its present members, topmost first. */
  readonly members: readonly Element[];
}

/** Topmost first; members sit under their group instead of at their own place. */
export function layerRows(
  project: Project,
  artboard: Artboard,
  selection: readonly Id[],
): LayerRow[] {
  const selected = new Set(selection);
  const memberIds = new Set<Id>();
  for (const element of project.elements) {
    if (element.type === "group") for (const id of element.children) memberIds.add(id);
  }
  const visibleOn = (e: Element) => layoutBoxForArtboard(project, artboard, e).visible;
  const rowOf = (element: Element, child: boolean): LayerRow => ({
    element,
    child,
    visible: visibleOn(element),
    locked: element.locked,
    marked: selected.has(element.id),
    members: [],
  });
  const rows: LayerRow[] = [];
  for (let i = project.elements.length - 1; i >= 0; i--) {
    const element = project.elements[i];
    if (memberIds.has(element.id)) continue;
    if (element.type !== "group") {
      rows.push(rowOf(element, false));
      continue;
    }
    const members = groupMembers(project, element as GroupElement).reverse();
    rows.push({
      element,
      child: false,
      visible: members.some(visibleOn),
      locked: members.length > 0 && members.every((m) => m.locked),
      marked: members.length > 0 && members.every((m) => selected.has(m.id)),
      members,
    });
    for (const member of members) rows.push(rowOf(member, true));
  }
  return rows;
}

/** The drag data type of a layer row; its value is the element's id. */
export const LAYER_DRAG_TYPE = "application/x-vantile-capa";

/** Moving a layer onto another's place in the drawing order; null when nothing moves. */
export function moveLayerOp(project: Project, id: Id, targetId: Id): ElementReorderOp | null {
  const from = elementPosition(project, id);
  const to = elementPosition(project, targetId);
  if (from === undefined || to === undefined || from === to) return null;
  return { type: "element.reorder", id, from, to };
}
