// Rotated boxes in canvas units: lengths in artboard heights on both axes, origin at the
// artboard's top-left corner, y downwards. An artboard of aspect A spans {0, 0, A, 1}.
// Everything here is pure and allocates only small records: it runs on every pointer move.
import type { Artboard, Box, Element, Id, Project } from "../model";
import { aspectOf, findElement, layoutBoxForArtboard } from "../model";

export interface Rect {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface ElementFrame {
  readonly element: Element;
  /** The unrotated placement box, canvas units. */
  readonly rect: Rect;
  /** Degrees, clockwise on the screen. */
  readonly rotation: number;
}

export function artboardAspect(artboard: Artboard): number {
  return aspectOf(artboard.ratio, artboard.orientation);
}

export function toCanvasRect(box: Box, aspect: number): Rect {
  return { x: box.x * aspect, y: box.y, width: box.width * aspect, height: box.height };
}

export function fromCanvasRect(rect: Rect, aspect: number): Box {
  return { x: rect.x / aspect, y: rect.y, width: rect.width / aspect, height: rect.height };
}

export function rectCentre(rect: Rect): Point {
  return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
}

export function rotateVector(v: Point, degrees: number): Point {
  if (degrees === 0) return v;
  const t = (degrees * Math.PI) / 180;
  const c = Math.cos(t);
  const s = Math.sin(t);
  return { x: v.x * c - v.y * s, y: v.x * s + v.y * c };
}

/** The corners nw, ne, se, sw of the rect turned about its centre. */
export function rectCorners(rect: Rect, degrees: number): [Point, Point, Point, Point] {
  const c = rectCentre(rect);
  const hw = rect.width / 2;
  const hh = rect.height / 2;
  const at = (dx: number, dy: number): Point => {
    const r = rotateVector({ x: dx, y: dy }, degrees);
    return { x: c.x + r.x, y: c.y + r.y };
  };
  return [at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)];
}

export function rotatedBounds(rect: Rect, degrees: number): Rect {
  if (degrees === 0) return rect;
  const corners = rectCorners(rect, degrees);
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const p of corners) {
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
  }
  return { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
}

/** Whether the point lies in the turned rect grown by `slack`; the border counts as inside. */
export function pointInRotatedRect(rect: Rect, degrees: number, p: Point, slack = 0): boolean {
  const c = rectCentre(rect);
  const local = rotateVector({ x: p.x - c.x, y: p.y - c.y }, -degrees);
  return (
    Math.abs(local.x) <= rect.width / 2 + slack && Math.abs(local.y) <= rect.height / 2 + slack
  );
}

export function unionRect(a: Rect, b: Rect): Rect {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  const right = Math.max(a.x + a.width, b.x + b.width);
  const bottom = Math.max(a.y + a.height, b.y + b.height);
  return { x, y, width: right - x, height: bottom - y };
}

/** Overlap with a positive area: rects that only touch do not intersect. */
export function rectsIntersect(a: Rect, b: Rect): boolean {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

export function rectFromPoints(p: Point, q: Point): Rect {
  return {
    x: Math.min(p.x, q.x),
    y: Math.min(p.y, q.y),
    width: Math.abs(p.x - q.x),
    height: Math.abs(p.y - q.y),
  };
}

export function elementFrame(project: Project, artboard: Artboard, id: Id): ElementFrame | null {
  const element = findElement(project, id);
  if (element === undefined) return null;
  const placement = layoutBoxForArtboard(project, artboard, element);
  return {
    element,
    rect: toCanvasRect(placement.box, artboardAspect(artboard)),
    rotation: element.rotation,
  };
}

export function elementBounds(project: Project, artboard: Artboard, element: Element): Rect {
  const placement = layoutBoxForArtboard(project, artboard, element);
  return rotatedBounds(toCanvasRect(placement.box, artboardAspect(artboard)), element.rotation);
}

export function isSelectable(project: Project, artboard: Artboard, element: Element): boolean {
  if (element.type === "group" || element.locked) return false;
  return layoutBoxForArtboard(project, artboard, element).visible;
}

/** Every element under the point, topmost first; groups, locked and hidden ones are skipped. */
export function hitsAt(project: Project, artboard: Artboard, p: Point): ElementFrame[] {
  const aspect = artboardAspect(artboard);
  const hits: ElementFrame[] = [];
  for (let i = project.elements.length - 1; i >= 0; i--) {
    const element = project.elements[i]!;
    if (element.type === "group" || element.locked) continue;
    const placement = layoutBoxForArtboard(project, artboard, element);
    if (!placement.visible) continue;
    const rect = toCanvasRect(placement.box, aspect);
    if (pointInRotatedRect(rect, element.rotation, p)) {
      hits.push({ element, rect, rotation: element.rotation });
    }
  }
  return hits;
}

export function hitTest(project: Project, artboard: Artboard, p: Point): Id | null {
  // Stops at the first hit: hovering runs this on every pointer move.
  const aspect = artboardAspect(artboard);
  for (let i = project.elements.length - 1; i >= 0; i--) {
    const element = project.elements[i]!;
    if (element.type === "group" || element.locked) continue;
    const placement = layoutBoxForArtboard(project, artboard, element);
    if (!placement.visible) continue;
    if (pointInRotatedRect(toCanvasRect(placement.box, aspect), element.rotation, p)) {
      return element.id;
    }
  }
  return null;
}

/** The element under the point next below `current`, cycling back to the topmost. */
export function hitTestBelow(
  project: Project,
  artboard: Artboard,
  p: Point,
  current: Id | null,
): Id | null {
  const hits = hitsAt(project, artboard, p);
  if (hits.length === 0) return null;
  const at = current === null ? -1 : hits.findIndex((h) => h.element.id === current);
  if (at < 0) return hits[0]!.element.id;
  return hits[(at + 1) % hits.length]!.element.id;
}

export function selectionBounds(
  project: Project,
  artboard: Artboard,
  ids: readonly Id[],
): Rect | null {
  let bounds: Rect | null = null;
  for (const id of ids) {
    const element = findElement(project, id);
    if (element === undefined || element.type === "group") continue;
    const b = elementBounds(project, artboard, element);
    bounds = bounds === null ? b : unionRect(bounds, b);
  }
  return bounds;
}

/** The selectable elements whose rotated bounds meet the rect, in document order. */
export function marqueeSelect(project: Project, artboard: Artboard, rect: Rect): Id[] {
  const ids: Id[] = [];
  for (const element of project.elements) {
    if (!isSelectable(project, artboard, element)) continue;
    if (rectsIntersect(elementBounds(project, artboard, element), rect)) ids.push(element.id);
  }
  return ids;
}
