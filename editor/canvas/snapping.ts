// Snapping of moves to the artboard and to other elements, with the guides to draw.
import type { Artboard, Id, Project } from "../model";
import { layoutBoxForArtboard } from "../model";
import type { Point, Rect } from "./geometry";
import { artboardAspect, rotatedBounds, toCanvasRect } from "./geometry";

export type Axis = "x" | "y";

export interface SnapLine {
  readonly value: number;
  readonly from: number;
  readonly to: number;
}

/** Axis "x" is a vertical line at x = position from y = start to y = end; "y" is horizontal. */
export interface SnapGuide {
  readonly axis: Axis;
  readonly position: number;
  readonly start: number;
  readonly end: number;
}

/** Two snap lines coincide, and a guide is drawn, when they differ by less than this. */
export const GUIDE_EPSILON = 1e-9;

/** The start, centre and end lines of the rect on the axis. */
export function snapLines(rect: Rect, axis: Axis): [SnapLine, SnapLine, SnapLine] {
  const [pos, size, from, extent] =
    axis === "x"
      ? [rect.x, rect.width, rect.y, rect.height]
      : [rect.y, rect.height, rect.x, rect.width];
  const to = from + extent;
  return [
    { value: pos, from, to },
    { value: pos + size / 2, from, to },
    { value: pos + size, from, to },
  ];
}

/** The artboard, then the rotated bounds of every other visible element; groups never count. */
export function snapTargets(
  project: Project,
  artboard: Artboard,
  excluded: Id | readonly Id[],
): Rect[] {
  const aspect = artboardAspect(artboard);
  const skip = new Set(typeof excluded === "string" ? [excluded] : excluded);
  const targets: Rect[] = [{ x: 0, y: 0, width: aspect, height: 1 }];
  for (const element of project.elements) {
    if (element.type === "group" || skip.has(element.id)) continue;
    const placement = layoutBoxForArtboard(project, artboard, element);
    if (!placement.visible) continue;
    targets.push(rotatedBounds(toCanvasRect(placement.box, aspect), element.rotation));
  }
  return targets;
}

// Runs over every target on every pointer move of a drag, so lines are read straight from the
// rects without building line records; the values are those of `snapLines`.
function startOf(rect: Rect, axis: Axis): number {
  return axis === "x" ? rect.x : rect.y;
}

function sizeOf(rect: Rect, axis: Axis): number {
  return axis === "x" ? rect.width : rect.height;
}

/** The shift that brings the nearest pair of lines together, strictly within the threshold. */
export function snapOffset(
  rect: Rect,
  targets: readonly Rect[],
  axis: Axis,
  threshold: number,
): number {
  let best = threshold;
  let offset = 0;
  const m0 = startOf(rect, axis);
  const size = sizeOf(rect, axis);
  for (let m = 0; m < 3; m++) {
    const mv = m === 0 ? m0 : m === 1 ? m0 + size / 2 : m0 + size;
    for (const target of targets) {
      const t0 = startOf(target, axis);
      const ts = sizeOf(target, axis);
      for (let t = 0; t < 3; t++) {
        const tv = t === 0 ? t0 : t === 1 ? t0 + ts / 2 : t0 + ts;
        const e = Math.abs(tv - mv);
        if (e < best) {
          best = e;
          offset = tv - mv;
        }
      }
    }
  }
  return offset;
}

function coinciding(own: readonly SnapLine[], value: number): SnapLine | null {
  for (const line of own) if (Math.abs(line.value - value) < GUIDE_EPSILON) return line;
  return null;
}

/** One guide per position where a line of the rect coincides with a target line. */
export function snapGuides(rect: Rect, targets: readonly Rect[], axis: Axis): SnapGuide[] {
  const own = snapLines(rect, axis);
  const guides: SnapGuide[] = [];
  for (const target of targets) {
    const t0 = startOf(target, axis);
    const ts = sizeOf(target, axis);
    for (let t = 0; t < 3; t++) {
      const value = t === 0 ? t0 : t === 1 ? t0 + ts / 2 : t0 + ts;
      const x = coinciding(own, value);
      if (x === null || guides.some((g) => g.position === value)) continue;
      const from = startOf(target, axis === "x" ? "y" : "x");
      const to = from + sizeOf(target, axis === "x" ? "y" : "x");
      guides.push({
        axis,
        position: value,
        start: Math.min(from, x.from),
        end: Math.max(to, x.to),
      });
    }
  }
  return guides;
}

function shifted(rect: Rect, d: Point): Rect {
  return { x: rect.x + d.x, y: rect.y + d.y, width: rect.width, height: rect.height };
}

export function snapMove(
  delta: Point,
  options: { readonly rect: Rect; readonly targets: readonly Rect[]; readonly threshold: number },
): { delta: Point; guides: SnapGuide[] } {
  const { rect, targets, threshold } = options;
  const moved = shifted(rect, delta);
  const snapped = {
    x: delta.x + snapOffset(moved, targets, "x", threshold),
    y: delta.y + snapOffset(moved, targets, "y", threshold),
  };
  const final = shifted(rect, snapped);
  return {
    delta: snapped,
    guides: [...snapGuides(final, targets, "x"), ...snapGuides(final, targets, "y")],
  };
}
