// Moves of several elements at once: drags, nudges, alignment and distribution.
import type { Artboard, Id, Operation, Project } from "../model";
import { applyOperation, findArtboard, findElement, layoutBoxForArtboard } from "../model";
import type { GroupMove } from "./drag";
import { beginGroupMove } from "./drag";
import type { Point, Rect } from "./geometry";
import { artboardAspect, rotatedBounds, selectionBounds, toCanvasRect } from "./geometry";
import { setCanvasBoxOp } from "./elementOps";
import { BOX_EPSILON, refreshGroupBoxes } from "./groups";
import type { Axis } from "./snapping";

export type AlignEdge = "left" | "centerX" | "right" | "top" | "centerY" | "bottom";

export const ALIGN_LABELS: Readonly<Record<AlignEdge, string>> = Object.freeze({
  left: "Alinear a la izquierda",
  centerX: "Centrar en horizontal",
  right: "Alinear a la derecha",
  top: "Alinear arriba",
  centerY: "Centrar en vertical",
  bottom: "Alinear abajo",
});

export const DISTRIBUTE_LABELS: Readonly<Record<Axis, string>> = Object.freeze({
  x: "Repartir en horizontal",
  y: "Repartir en vertical",
});

const shiftRect = (r: Rect, dx: number, dy: number): Rect => ({ ...r, x: r.x + dx, y: r.y + dy });

export interface AlignItem {
  readonly id: Id;
  readonly rect: Rect;
  readonly bounds: Rect;
}

// Each box change is applied to a scratch copy at once, so changes to one artboard's overrides
// accumulate and every `before` is the record as the batch will find it.
function collectMoves(project: Project, artboard: Artboard, moves: Iterable<readonly [Id, Rect]>) {
  const ops: Operation[] = [];
  const ids: Id[] = [];
  let copy = project;
  for (const [id, rect] of moves) {
    ids.push(id);
    const element = findElement(copy, id);
    const board = findArtboard(copy, artboard.id);
    if (element === undefined || board === undefined) continue;
    const op = setCanvasBoxOp(copy, board, element, rect);
    ops.push(op);
    copy = applyOperation(copy, op);
  }
  return { ops, ids, copy };
}

/** Puts each element at its rect, in order, then refreshes the boxes of their groups. */
export function moveBoxesOp(
  project: Project,
  artboard: Artboard,
  label: string,
  moves: Iterable<readonly [Id, Rect]>,
): Operation | null {
  const { ops, ids, copy } = collectMoves(project, artboard, moves);
  if (ops.length === 0) return null;
  return { type: "batch", label, ops: [...ops, ...refreshGroupBoxes(copy, ids)] };
}

/** Every element of the move at its start rect shifted by the delta. */
export function moveElementsOp(
  project: Project,
  artboard: Artboard,
  move: GroupMove,
  delta: Point,
): Operation | null {
  const moves: [Id, Rect][] = [];
  for (const id of move.ids) {
    const start = move.inicio.get(id);
    if (start !== undefined) moves.push([id, shiftRect(start, delta.x, delta.y)]);
  }
  const { ops, copy } = collectMoves(project, artboard, moves);
  if (ops.length === 0) return null;
  return {
    type: "batch",
    label: `Mover ${ops.length} elementos`,
    ops: [...ops, ...refreshGroupBoxes(copy, move.ids)],
  };
}

/** Moves the present elements that are neither groups nor locked by dx, dy canvas units. */
export function nudgeElementsOp(
  project: Project,
  artboard: Artboard,
  ids: readonly Id[],
  dx: number,
  dy: number,
): Operation | null {
  const move = beginGroupMove(project, artboard, ids, { x: 0, y: 0 });
  return move === null ? null : moveElementsOp(project, artboard, move, { x: dx, y: dy });
}

/** The elements that alignment moves: present, not groups, not locked; hidden ones take part. */
export function alignItems(project: Project, artboard: Artboard, ids: readonly Id[]): AlignItem[] {
  const aspect = artboardAspect(artboard);
  const items: AlignItem[] = [];
  for (const id of ids) {
    const element = findElement(project, id);
    if (element === undefined || element.type === "group" || element.locked) continue;
    const rect = toCanvasRect(layoutBoxForArtboard(project, artboard, element).box, aspect);
    items.push({ id, rect, bounds: rotatedBounds(rect, element.rotation) });
  }
  return items;
}

export function alignShift(target: Rect, bounds: Rect, edge: AlignEdge, axis: Axis): number {
  const t = target;
  const b = bounds;
  if (axis === "x") {
    if (edge === "left") return t.x - b.x;
    if (edge === "centerX") return t.x + (t.width - b.width) / 2 - b.x;
    if (edge === "right") return t.x + t.width - b.width - b.x;
    return 0;
  }
  if (edge === "top") return t.y - b.y;
  if (edge === "centerY") return t.y + (t.height - b.height) / 2 - b.y;
  if (edge === "bottom") return t.y + t.height - b.height - b.y;
  return 0;
}

/** Aligns by rotated bounds: to their union for several, to the artboard for one. */
export function alignOp(
  project: Project,
  artboard: Artboard,
  ids: readonly Id[],
  edge: AlignEdge,
): Operation | null {
  const items = alignItems(project, artboard, ids);
  if (items.length === 0) return null;
  const target =
    items.length >= 2
      ? selectionBounds(
          project,
          artboard,
          items.map((i) => i.id),
        )!
      : { x: 0, y: 0, width: artboardAspect(artboard), height: 1 };
  const moves: [Id, Rect][] = [];
  for (const item of items) {
    const sx = alignShift(target, item.bounds, edge, "x");
    const sy = alignShift(target, item.bounds, edge, "y");
    if (Math.abs(sx) < BOX_EPSILON && Math.abs(sy) < BOX_EPSILON) continue;
    moves.push([item.id, shiftRect(item.rect, sx, sy)]);
  }
  return moves.length === 0 ? null : moveBoxesOp(project, artboard, ALIGN_LABELS[edge], moves);
}

/** Spaces the inner elements evenly between the first and the last along the axis. */
export function distributeOp(
  project: Project,
  artboard: Artboard,
  ids: readonly Id[],
  axis: Axis,
): Operation | null {
  const items = alignItems(project, artboard, ids);
  if (items.length < 3) return null;
  const pos = (i: AlignItem) => (axis === "x" ? i.bounds.x : i.bounds.y);
  const size = (i: AlignItem) => (axis === "x" ? i.bounds.width : i.bounds.height);
  // Array.prototype.sort is stable, so equal positions keep the order of the list.
  const sorted = [...items].sort((a, b) => pos(a) - pos(b));
  const first = sorted[0]!;
  const last = sorted[sorted.length - 1]!;
  const span = pos(last) + size(last) - pos(first);
  const total = sorted.reduce((sum, i) => sum + size(i), 0);
  const gap = (span - total) / (sorted.length - 1);
  let cursor = pos(first) + size(first) + gap;
  const moves: [Id, Rect][] = [];
  for (const item of sorted.slice(1, -1)) {
    const shift = cursor - pos(item);
    if (Math.abs(shift) >= BOX_EPSILON) {
      moves.push([
        item.id,
        axis === "x" ? shiftRect(item.rect, shift, 0) : shiftRect(item.rect, 0, shift),
      ]);
    }
    cursor += size(item) + gap;
  }
  return moves.length === 0 ? null : moveBoxesOp(project, artboard, DISTRIBUTE_LABELS[axis], moves);
}
