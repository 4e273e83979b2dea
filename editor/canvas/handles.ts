// The handles of the selection frame: eight resize handles and one rotate handle.
import type { Point, Rect } from "./geometry";
import { rectCentre, rotateVector } from "./geometry";

export type ResizeHandleKind = "nw" | "n" | "ne" | "e" | "se" | "s" | "sw" | "w";
export type HandleKind = ResizeHandleKind | "rotate";
export type RotateSide = "above" | "below";

export interface Handle {
  readonly kind: HandleKind;
  readonly point: Point;
}

/** Each resize handle's direction from the centre, in the box's own frame. */
export const HANDLE_DIRECTIONS: Readonly<Record<ResizeHandleKind, Point>> = Object.freeze({
  nw: { x: -1, y: -1 },
  n: { x: 0, y: -1 },
  ne: { x: 1, y: -1 },
  e: { x: 1, y: 0 },
  se: { x: 1, y: 1 },
  s: { x: 0, y: 1 },
  sw: { x: -1, y: 1 },
  w: { x: -1, y: 0 },
});

/** Corners before edges: decides which handle a press grabs when several are in reach. */
export const HANDLE_ORDER: readonly ResizeHandleKind[] = Object.freeze([
  "nw",
  "ne",
  "se",
  "sw",
  "n",
  "e",
  "s",
  "w",
]);

export function isResizeHandle(kind: string): kind is ResizeHandleKind {
  return Object.hasOwn(HANDLE_DIRECTIONS, kind);
}

function handlePoint(c: Point, v: Point, degrees: number): Point {
  const r = rotateVector(v, degrees);
  return { x: c.x + r.x, y: c.y + r.y };
}

function rotateHandlePoint(rect: Rect, degrees: number, distance: number, side: RotateSide) {
  const reach = rect.height / 2 + distance;
  return handlePoint(rectCentre(rect), { x: 0, y: side === "above" ? -reach : reach }, degrees);
}

/** The nine handles: the resize handles in `HANDLE_ORDER`, then "rotate". */
export function handlePoints(
  rect: Rect,
  degrees: number,
  rotateDistance: number,
  side: RotateSide = "above",
): Handle[] {
  const c = rectCentre(rect);
  const handles: Handle[] = HANDLE_ORDER.map((kind) => {
    const dir = HANDLE_DIRECTIONS[kind];
    const v = { x: (dir.x * rect.width) / 2, y: (dir.y * rect.height) / 2 };
    return { kind, point: handlePoint(c, v, degrees) };
  });
  handles.push({ kind: "rotate", point: rotateHandlePoint(rect, degrees, rotateDistance, side) });
  return handles;
}

/** The first handle, in order, within `radius` of the point; corners win over edges. */
export function handleAt(
  rect: Rect,
  degrees: number,
  p: Point,
  radius: number,
  rotateDistance: number,
  side: RotateSide = "above",
): HandleKind | null {
  const c = rectCentre(rect);
  for (const kind of HANDLE_ORDER) {
    const dir = HANDLE_DIRECTIONS[kind];
    const q = handlePoint(
      c,
      { x: (dir.x * rect.width) / 2, y: (dir.y * rect.height) / 2 },
      degrees,
    );
    if (Math.hypot(q.x - p.x, q.y - p.y) <= radius) return kind;
  }
  const r = rotateHandlePoint(rect, degrees, rotateDistance, side);
  return Math.hypot(r.x - p.x, r.y - p.y) <= radius ? "rotate" : null;
}

/** The on-screen angle of a resize handle's direction, from 0 up to but excluding 360. */
export function handleAngle(kind: ResizeHandleKind, degrees: number): number {
  const dir = HANDLE_DIRECTIONS[kind];
  return ((((Math.atan2(dir.y, dir.x) * 180) / Math.PI + degrees) % 360) + 360) % 360;
}
