// Groups: membership, envelope, which click selects what, grouping and ungrouping, and the
// drag step that keeps the boxes of a dragged element's groups in step. A group is never drawn,
// hit or snapped to; its box only records its members' envelope on the primary artboard.
import type { Artboard, Box, Element, GroupElement, Id, Operation, Project } from "../model";
import {
  applyOperation,
  elementPosition,
  findArtboard,
  findElement,
  layoutBoxForArtboard,
  newId,
} from "../model";
import type { Rect } from "./geometry";
import { artboardAspect, fromCanvasRect, rotatedBounds, toCanvasRect, unionRect } from "./geometry";
import type { DragKind } from "./drag";
import type { NewElementOp } from "./elementOps";
import { setCanvasBoxOp, setRotationOp, setVisibilityOp, updateElementOp } from "./elementOps";
import { libraryAddOps } from "./gallery";

/** Two boxes are equal when all four coordinates differ by less than this. */
export const BOX_EPSILON = 1e-9;

const GROUP_CONSTRAINTS = Object.freeze({
  horizontal: "center",
  vertical: "middle",
  scale: "fit",
} as const);

/** The present members, in document order whatever the order of `children`. */
export function groupMembers(project: Project, group: GroupElement): Element[] {
  const positions: number[] = [];
  for (const id of group.children) {
    const position = elementPosition(project, id);
    if (position !== undefined && !positions.includes(position)) positions.push(position);
  }
  positions.sort((a, b) => a - b);
  return positions.map((p) => project.elements[p]!);
}

/** The first group, in document order, whose `children` hold the id. */
export function groupOf(project: Project, id: Id): GroupElement | null {
  for (const element of project.elements) {
    if (element.type === "group" && element.children.includes(id)) return element;
  }
  return null;
}

/** A click on a member of a group that is not entered picks the whole group. */
export function clickSelection(project: Project, id: Id, entered: Id | null): Id[] {
  const group = groupOf(project, id);
  if (group === null || group.id === entered) return [id];
  return groupMembers(project, group).map((m) => m.id);
}

/** The group whose present members are exactly the ids, or null. */
export function selectionGroup(project: Project, ids: readonly Id[]): GroupElement | null {
  if (ids.length === 0) return null;
  const group = groupOf(project, ids[0]!);
  if (group === null) return null;
  const members = groupMembers(project, group);
  if (members.length !== ids.length) return null;
  return members.every((m) => ids.includes(m.id)) ? group : null;
}

export function groupEnvelope(
  project: Project,
  artboard: Artboard,
  group: GroupElement,
): Rect | null {
  const aspect = artboardAspect(artboard);
  let envelope: Rect | null = null;
  for (const member of groupMembers(project, group)) {
    const box = layoutBoxForArtboard(project, artboard, member).box;
    const bounds = rotatedBounds(toCanvasRect(box, aspect), member.rotation);
    envelope = envelope === null ? bounds : unionRect(envelope, bounds);
  }
  return envelope;
}

/** The envelope on the primary artboard, in fractions of it. */
export function groupBoxFromMembers(project: Project, group: GroupElement): Box | null {
  const primary = findArtboard(project, project.primaryArtboardId);
  if (primary === undefined) return null;
  const envelope = groupEnvelope(project, primary, group);
  return envelope === null ? null : fromCanvasRect(envelope, artboardAspect(primary));
}

function sameBox(a: Box, b: Box): boolean {
  return (
    Math.abs(a.x - b.x) < BOX_EPSILON &&
    Math.abs(a.y - b.y) < BOX_EPSILON &&
    Math.abs(a.width - b.width) < BOX_EPSILON &&
    Math.abs(a.height - b.height) < BOX_EPSILON
  );
}

/** Updates of the boxes of the groups holding any of the ids; `project` must hold the move. */
export function refreshGroupBoxes(project: Project, ids: readonly Id[]): Operation[] {
  const ops: Operation[] = [];
  const moved = new Set(ids);
  for (const element of project.elements) {
    if (element.type !== "group" || !element.children.some((id) => moved.has(id))) continue;
    const box = groupBoxFromMembers(project, element);
    if (box === null || sameBox(box, element.box)) continue;
    ops.push(updateElementOp(element, { box }));
  }
  return ops;
}

export function createGroupElement(ids: readonly Id[], box: Box, name = "Grupo"): GroupElement {
  return {
    id: newId(),
    name,
    type: "group",
    children: [...ids],
    box,
    constraints: GROUP_CONSTRAINTS,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
  };
}

/** Groups the present non-group ids, taking them out of any other group first. */
export function groupOp(project: Project, ids: readonly Id[], name = "Grupo"): NewElementOp | null {
  const members: Id[] = [];
  for (const id of ids) {
    const element = findElement(project, id);
    if (element !== undefined && element.type !== "group" && !members.includes(id)) {
      members.push(id);
    }
  }
  if (members.length < 2) return null;
  const ops: Operation[] = [];
  let copy = project;
  for (const element of project.elements) {
    if (element.type !== "group" || !element.children.some((id) => members.includes(id))) continue;
    const current = findElement(copy, element.id) as GroupElement;
    const rest = current.children.filter((id) => !members.includes(id));
    const op: Operation =
      rest.length === 0
        ? { type: "element.remove", element: current, index: elementPosition(copy, current.id)! }
        : updateElementOp(current, { children: rest });
    ops.push(op);
    copy = applyOperation(copy, op);
  }
  const primary = findArtboard(copy, copy.primaryArtboardId);
  if (primary === undefined) return null;
  const group = createGroupElement(members, { x: 0, y: 0, width: 1, height: 1 }, name);
  const envelope = groupEnvelope(copy, primary, group);
  const placed =
    envelope === null
      ? group
      : { ...group, box: fromCanvasRect(envelope, artboardAspect(primary)) };
  ops.push({ type: "element.add", element: placed, index: copy.elements.length });
  return { op: { type: "batch", label: "Agrupar", ops }, id: placed.id };
}

/** Removes the group record alone; its members stay where they are. */
export function ungroupOp(project: Project, id: Id): Operation | null {
  const group = findElement(project, id);
  if (group === undefined || group.type !== "group") return null;
  return { type: "element.remove", element: group, index: elementPosition(project, id)! };
}

/** Removes the group and its present members, keeping their contents in the gallery. */
export function deleteGroupOp(
  project: Project,
  id: Id,
  time: Date | string = new Date(),
): Operation | null {
  const group = findElement(project, id);
  if (group === undefined || group.type !== "group") return null;
  const removed: { element: Element; index: number }[] = [];
  for (const candidate of [group.id, ...group.children]) {
    const index = elementPosition(project, candidate);
    if (index === undefined || removed.some((r) => r.index === index)) continue;
    removed.push({ element: project.elements[index]!, index });
  }
  removed.sort((a, b) => b.index - a.index);
  const keep = libraryAddOps(
    project,
    removed.map((r) => r.element),
    time,
  );
  const removals: Operation[] = removed.map((r) => ({ type: "element.remove", ...r }));
  return { type: "batch", label: "Eliminar el grupo", ops: [...keep, ...removals] };
}

export function setGroupVisibilityOp(
  project: Project,
  artboard: Artboard,
  group: GroupElement,
  visible: boolean,
): Operation | null {
  const ops: Operation[] = [];
  let copy = project;
  for (const member of groupMembers(project, group)) {
    const current = findElement(copy, member.id);
    const board = findArtboard(copy, artboard.id);
    if (current === undefined || board === undefined) continue;
    const op = setVisibilityOp(copy, board, current, visible);
    ops.push(op);
    copy = applyOperation(copy, op);
  }
  if (ops.length === 0) return null;
  return { type: "batch", label: visible ? "Mostrar el grupo" : "Ocultar el grupo", ops };
}

export function setGroupLockOp(
  project: Project,
  group: GroupElement,
  locked: boolean,
): Operation | null {
  const ops = groupMembers(project, group).map((m) => updateElementOp(m, { locked }));
  if (ops.length === 0) return null;
  return { type: "batch", label: locked ? "Bloquear el grupo" : "Desbloquear el grupo", ops };
}

/** One step of a canvas drag of one element, with the boxes of its groups following it. */
export function elementDragOp(
  project: Project,
  artboard: Artboard,
  element: Element,
  kind: DragKind,
  rect: Rect,
  degrees: number,
): Operation {
  const op =
    kind === "rotate"
      ? setRotationOp(element, degrees)
      : setCanvasBoxOp(project, artboard, element, rect);
  const refresh = refreshGroupBoxes(applyOperation(project, op), [element.id]);
  return refresh.length === 0 ? op : { type: "batch", label: "Mover", ops: [op, ...refresh] };
}
