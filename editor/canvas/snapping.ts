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

// The three line values of a rect on an axis, without allocating line records.
function lineValue(rect: Rect, axis: Axis, which: number): number {
  const pos = axis === "x" ? rect.x : rect.y;
  const size = axis === "x" ? rect.width : rect.height;
  return pos + (size * which) / 2;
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
  for (let m = 0; m < 3; m++) {
    const mv = lineValue(rect, axis, m);
    for (const target of targets) {
      for (let t = 0; t < 3; t++) {
        const tv = lineValue(target, axis, t);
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

/** One guide per position where a line of the rect coincides with a target line. */
export function snapGuides(rect: Rect, targets: readonly Rect[], axis: Axis): SnapGuide[] {
  const own = snapLines(rect, axis);
  const guides: SnapGuide[] = [];
  for (const target of targets) {
    for (const b of snapLines(target, axis)) {
      const x = own.find((line) => Math.abs(line.value - b.value) < GUIDE_EPSILON);
      if (x === undefined || guides.some((g) => g.position === b.value)) continue;
      guides.push({
        axis,
        position: b.value,
        start: Math.min(b.from, x.from),
        end: Math.max(b.to, x.to),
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
