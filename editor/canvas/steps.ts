// One pointer movement of a drag turned into an operation and its merge key.
import type { MergeKey } from "../history";
import type { Artboard, Operation, Project } from "../model";
import { findElement } from "../model";
import { moveElementsOp } from "./arrange";
import type { DragModifiers, ElementDrag, GroupMove } from "./drag";
import { DRAG_EPSILON, dragChanged, dragTransform } from "./drag";
import type { Point, Rect } from "./geometry";
import { elementDragOp } from "./groups";
import type { HandleKind } from "./handles";
import { handleAngle } from "./handles";
import { makeMergeKey } from "./mergeKey";
import type { SnapGuide } from "./snapping";
import { snapMove } from "./snapping";

/** Side of a square resize handle and diameter of the rotate handle, pixels. */
export const HANDLE_SIZE = 9;
/** Distance of the rotate handle beyond the middle of the frame's edge, pixels. */
export const ROTATE_HANDLE_DISTANCE = 22;
/** A press within this many pixels of a handle's centre grabs it. */
export const HANDLE_HIT_RADIUS = 10;
/** Margin around the canvas in which the overlay draws and presses still count, pixels. */
export const GRAB_MARGIN = ROTATE_HANDLE_DISTANCE + HANDLE_HIT_RADIUS + HANDLE_SIZE / 2;
/** Snapping distance, pixels. */
export const SNAP_DISTANCE_PX = 6;
/** Arrow-key step in artboard heights; ten times as much with Shift. */
export const NUDGE_STEP = 0.002;

export const ARROW_DIRECTIONS: Readonly<Record<string, Point>> = Object.freeze({
  ArrowLeft: { x: -1, y: 0 },
  ArrowRight: { x: 1, y: 0 },
  ArrowUp: { x: 0, y: -1 },
  ArrowDown: { x: 0, y: 1 },
});

/** By the handle's on-screen angle in steps of 45 degrees. */
export const RESIZE_CURSORS = Object.freeze([
  "ew-resize",
  "nwse-resize",
  "ns-resize",
  "nesw-resize",
] as const);

export type CanvasCursor = (typeof RESIZE_CURSORS)[number] | "grab" | "move" | "default";

export function dragModifiers(event: {
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}): DragModifiers {
  return {
    aspect: event.shiftKey,
    fromCenter: event.altKey,
    snap: !event.ctrlKey && !event.metaKey,
  };
}

export function cursorFor(handle: HandleKind | null, degrees: number, hit: unknown): CanvasCursor {
  if (handle === "rotate") return "grab";
  if (handle !== null) {
    // Math.round takes halves up.
    return RESIZE_CURSORS[Math.round(handleAngle(handle, degrees) / 45) % 4]!;
  }
  return hit != null ? "move" : "default";
}

export interface ElementDragStep {
  readonly rect: Rect;
  readonly rotation: number;
  readonly guides: readonly SnapGuide[];
  readonly op: Operation | null;
  readonly mergeKey: MergeKey;
}

export function elementDragStep(
  project: Project,
  artboard: Artboard,
  drag: ElementDrag,
  pointer: Point,
  modifiers: DragModifiers,
  threshold: number,
): ElementDragStep {
  const result = dragTransform(drag.start, pointer, modifiers, {
    targets: drag.targets,
    threshold,
  });
  const mergeKey = makeMergeKey(drag.kind, drag.id);
  const element = findElement(project, drag.id);
  const still = !drag.moved && !dragChanged(drag.start, result.rect, result.rotation);
  const op =
    still || element === undefined
      ? null
      : elementDragOp(project, artboard, element, drag.kind, result.rect, result.rotation);
  return { rect: result.rect, rotation: result.rotation, guides: result.guides, op, mergeKey };
}

export interface GroupMoveStep {
  readonly rect: Rect;
  readonly guides: readonly SnapGuide[];
  readonly op: Operation | null;
  readonly mergeKey: MergeKey;
}

export function groupMoveStep(
  project: Project,
  artboard: Artboard,
  move: GroupMove,
  pointer: Point,
  modifiers: DragModifiers,
  threshold: number,
): GroupMoveStep {
  const raw = { x: pointer.x - move.pointer.x, y: pointer.y - move.pointer.y };
  const snapped = modifiers.snap
    ? snapMove(raw, { rect: move.rect, targets: move.targets, threshold })
    : { delta: raw, guides: [] };
  const delta = snapped.delta;
  const rect = { ...move.rect, x: move.rect.x + delta.x, y: move.rect.y + delta.y };
  const mergeKey = makeMergeKey("move", move.ids);
  const still =
    !move.moved && Math.abs(delta.x) <= DRAG_EPSILON && Math.abs(delta.y) <= DRAG_EPSILON;
  const op = still ? null : moveElementsOp(project, artboard, move, delta);
  return { rect, guides: snapped.guides, op, mergeKey };
}
