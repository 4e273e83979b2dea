// The three drag transforms (move, resize, rotate) and the records of a drag in progress.
// Every step is computed from the start of the drag, never from the previous step.
import type { Artboard, Id, Project } from "../model";
import { findElement, layoutBoxForArtboard } from "../model";
import type { Point, Rect } from "./geometry";
import {
  artboardAspect,
  elementFrame,
  rectCentre,
  rotateVector,
  rotatedBounds,
  selectionBounds,
  toCanvasRect,
} from "./geometry";
import type { HandleKind } from "./handles";
import { HANDLE_DIRECTIONS } from "./handles";
import type { SnapGuide } from "./snapping";
import { snapMove, snapTargets } from "./snapping";

/** Smallest width and height a resize leaves, canvas units. */
export const MIN_BOX_SIDE = 0.01;
/** Degrees to which a rotation with Shift snaps. */
export const ROTATION_STEP = 15;
/** A drag has changed something when a value differs from the start by more than this. */
export const DRAG_EPSILON = 1e-6;

export type DragKind = "move" | HandleKind;

export interface DragModifiers {
  /** Shift: keep the aspect of a resize, step a rotation. */
  readonly aspect: boolean;
  /** Alt: resize about the centre. */
  readonly fromCenter: boolean;
  /** Unless Ctrl or Cmd is held. */
  readonly snap: boolean;
}

export interface DragStart {
  readonly kind: DragKind;
  readonly rect: Rect;
  readonly rotation: number;
  readonly pointer: Point;
}

export interface ElementDrag {
  readonly id: Id;
  readonly kind: DragKind;
  readonly start: DragStart;
  readonly targets: readonly Rect[];
  moved: boolean;
}

export interface GroupMove {
  readonly ids: readonly Id[];
  readonly inicio: ReadonlyMap<Id, Rect>;
  /** The union of the elements' rotated bounds at the start. */
  readonly rect: Rect;
  readonly pointer: Point;
  readonly targets: readonly Rect[];
  moved: boolean;
}

export interface DragResult {
  readonly rect: Rect;
  readonly rotation: number;
  readonly guides: readonly SnapGuide[];
}

export interface SnapOptions {
  readonly targets: readonly Rect[];
  readonly threshold: number;
}

const NO_GUIDES: readonly SnapGuide[] = Object.freeze([]);

export function normalizeDegrees(degrees: number): number {
  return ((degrees % 360) + 360) % 360;
}

export function angleFrom(centre: Point, p: Point): number {
  return (Math.atan2(p.y - centre.y, p.x - centre.x) * 180) / Math.PI;
}

export function moveTransform(
  start: DragStart,
  pointer: Point,
  modifiers: DragModifiers,
  options: SnapOptions,
): DragResult {
  const delta = { x: pointer.x - start.pointer.x, y: pointer.y - start.pointer.y };
  const r = start.rect;
  if (!modifiers.snap) {
    const rect = { x: r.x + delta.x, y: r.y + delta.y, width: r.width, height: r.height };
    return { rect, rotation: start.rotation, guides: NO_GUIDES };
  }
  // An element snaps by its rotated bounds; its unrotated rect moves by the same amount.
  const bounds = rotatedBounds(r, start.rotation);
  const snapped = snapMove(delta, { rect: bounds, ...options });
  const rect = {
    x: r.x + snapped.delta.x,
    y: r.y + snapped.delta.y,
    width: r.width,
    height: r.height,
  };
  return { rect, rotation: start.rotation, guides: snapped.guides };
}

/** The one scale factor of a resize that keeps the aspect. */
export function aspectFactor(rect: Rect, direction: Point, width: number, height: number): number {
  const rw = rect.width === 0 ? 1 : width / rect.width;
  const rh = rect.height === 0 ? 1 : height / rect.height;
  if (direction.x === 0) return rh;
  if (direction.y === 0) return rw;
  return Math.abs(rw - 1) > Math.abs(rh - 1) ? rw : rh;
}

/** The centre after a resize that holds the opposite side or corner still on the screen. */
export function anchoredCentre(
  centre: Point,
  direction: Point,
  rect: Rect,
  width: number,
  height: number,
  degrees: number,
): Point {
  const v = rotateVector(
    { x: (direction.x * (width - rect.width)) / 2, y: (direction.y * (height - rect.height)) / 2 },
    degrees,
  );
  return { x: centre.x + v.x, y: centre.y + v.y };
}

export function resizeTransform(
  start: DragStart,
  pointer: Point,
  modifiers: DragModifiers,
): DragResult {
  const dir = HANDLE_DIRECTIONS[start.kind as keyof typeof HANDLE_DIRECTIONS];
  const r = start.rect;
  const d = rotateVector(
    { x: pointer.x - start.pointer.x, y: pointer.y - start.pointer.y },
    -start.rotation,
  );
  const m = modifiers.fromCenter ? 2 : 1;
  let w = r.width + dir.x * d.x * m;
  let h = r.height + dir.y * d.y * m;
  if (modifiers.aspect) {
    const k = aspectFactor(r, dir, w, h);
    w = r.width * k;
    h = r.height * k;
  }
  w = Math.max(MIN_BOX_SIDE, w);
  h = Math.max(MIN_BOX_SIDE, h);
  const centre = rectCentre(r);
  const c = modifiers.fromCenter ? centre : anchoredCentre(centre, dir, r, w, h, start.rotation);
  return {
    rect: { x: c.x - w / 2, y: c.y - h / 2, width: w, height: h },
    rotation: start.rotation,
    guides: NO_GUIDES,
  };
}

export function rotateTransform(
  start: DragStart,
  pointer: Point,
  modifiers: DragModifiers,
): DragResult {
  const c = rectCentre(start.rect);
  let angle = start.rotation + angleFrom(c, pointer) - angleFrom(c, start.pointer);
  // Math.round takes halves towards positive infinity, as the step wants.
  if (modifiers.aspect) angle = Math.round(angle / ROTATION_STEP) * ROTATION_STEP;
  return { rect: start.rect, rotation: normalizeDegrees(angle), guides: NO_GUIDES };
}

export function dragTransform(
  start: DragStart,
  pointer: Point,
  modifiers: DragModifiers,
  options: SnapOptions,
): DragResult {
  if (start.kind === "move") return moveTransform(start, pointer, modifiers, options);
  if (start.kind === "rotate") return rotateTransform(start, pointer, modifiers);
  return resizeTransform(start, pointer, modifiers);
}

export function dragChanged(start: DragStart, rect: Rect, degrees: number): boolean {
  const s = start.rect;
  return (
    Math.abs(rect.x - s.x) > DRAG_EPSILON ||
    Math.abs(rect.y - s.y) > DRAG_EPSILON ||
    Math.abs(rect.width - s.width) > DRAG_EPSILON ||
    Math.abs(rect.height - s.height) > DRAG_EPSILON ||
    Math.abs(degrees - start.rotation) > DRAG_EPSILON
  );
}

export function beginElementDrag(
  project: Project,
  artboard: Artboard,
  id: Id,
  kind: DragKind,
  pointer: Point,
): ElementDrag | null {
  const frame = elementFrame(project, artboard, id);
  if (frame === null) return null;
  return {
    id,
    kind,
    start: { kind, rect: frame.rect, rotation: frame.rotation, pointer },
    // Taken once: every step snaps against the document as it was at the press.
    targets: snapTargets(project, artboard, id),
    moved: false,
  };
}

/** A move of the present elements that are neither groups nor locked; hidden ones move too. */
export function beginGroupMove(
  project: Project,
  artboard: Artboard,
  ids: readonly Id[],
  pointer: Point,
): GroupMove | null {
  const aspect = artboardAspect(artboard);
  const inicio = new Map<Id, Rect>();
  for (const id of ids) {
    const element = findElement(project, id);
    if (element === undefined || element.type === "group" || element.locked) continue;
    if (inicio.has(id)) continue;
    inicio.set(id, toCanvasRect(layoutBoxForArtboard(project, artboard, element).box, aspect));
  }
  const recorded = [...inicio.keys()];
  if (recorded.length === 0) return null;
  const rect = selectionBounds(project, artboard, recorded);
  if (rect === null) return null;
  return {
    ids: recorded,
    inicio,
    rect,
    pointer,
    targets: snapTargets(project, artboard, recorded),
    moved: false,
  };
}
