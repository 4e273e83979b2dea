import type { Background, Box, Fill, Gradient, GradientStop } from "../model";
import type { Point, ResolvedPaint, SolidPaint, TileMode } from "./painter";

/** Stops by ascending offset; equal offsets keep their order (Array.prototype.sort is stable). */
export function sortedStops(stops: readonly GradientStop[]): GradientStop[] {
  const copy = stops.map((s) => ({ color: s.color, offset: s.offset }));
  for (let i = 1; i < copy.length; i++) {
    if (copy[i - 1].offset > copy[i].offset) return copy.sort((a, b) => a.offset - b.offset);
  }
  return copy;
}

export interface GradientLine {
  from: Point;
  to: Point;
}

/** The line whose ends are the projections of the box's extreme corners onto the angle. */
export function linearGradientLine(angle: number, box: Box): GradientLine {
  const a = (angle * Math.PI) / 180;
  const c = Math.cos(a);
  const s = Math.sin(a);
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const h = (Math.abs(box.width * c) + Math.abs(box.height * s)) / 2;
  return { from: { x: cx - c * h, y: cy - s * h }, to: { x: cx + c * h, y: cy + s * h } };
}

/** Slides both ends by (to − from) × phase: one whole gradient length per cycle. */
export function shiftGradientLine(line: GradientLine, phase: number): GradientLine {
  if (phase === 0) return line;
  const dx = (line.to.x - line.from.x) * phase;
  const dy = (line.to.y - line.from.y) * phase;
  return {
    from: { x: line.from.x + dx, y: line.from.y + dy },
    to: { x: line.to.x + dx, y: line.to.y + dy },
  };
}

function gradientCenter(gradient: Gradient, box: Box): Point {
  const cx = gradient.center?.x ?? 0.5;
  const cy = gradient.center?.y ?? 0.5;
  return { x: box.x + cx * box.width, y: box.y + cy * box.height };
}

/** The paint of a gradient over a pixel box, moved by an animation phase in [0, 1). */
export function resolveGradient(gradient: Gradient, box: Box, phase: number): ResolvedPaint {
  const stops = sortedStops(gradient.stops);
  const tile: TileMode = phase !== 0 ? "repeat" : "clamp";
  switch (gradient.kind) {
    case "radial":
      return {
        kind: "radial",
        center: gradientCenter(gradient, box),
        radius: Math.max(box.width, box.height) / 2,
        stops,
        tile,
      };
    case "conic":
      return {
        kind: "conic",
        center: gradientCenter(gradient, box),
        startAngle: gradient.angle + phase * 360,
        stops,
      };
    default: {
      // Unknown kinds from foreign files are drawn as linear, the one kind the editor makes.
      const line = shiftGradientLine(linearGradientLine(gradient.angle, box), phase);
      return { kind: "linear", from: line.from, to: line.to, stops, tile };
    }
  }
}

const SOLID_CACHE_LIMIT = 1024;
const solidCache = new Map<string, SolidPaint>();

/** A shared, frozen solid paint: solid fills are the common case on every frame. */
export function solidPaint(color: string): SolidPaint {
  let paint = solidCache.get(color);
  if (paint === undefined) {
    paint = Object.freeze({ kind: "solid", color }) as SolidPaint;
    if (solidCache.size >= SOLID_CACHE_LIMIT) solidCache.clear();
    solidCache.set(color, paint);
  }
  return paint;
}

export function resolveFill(fill: Fill, box: Box, phase: number): ResolvedPaint {
  return fill.type === "gradient"
    ? resolveGradient(fill.gradient, box, phase)
    : solidPaint(fill.color);
}

/** Null for backgrounds that are not painted with a paint ("transparent", "image"). */
export function resolveBackgroundPaint(
  background: Background,
  box: Box,
  phase: number,
): ResolvedPaint | null {
  switch (background.type) {
    case "solid":
      return solidPaint(background.color);
    case "gradient":
      return resolveGradient(background.gradient, box, phase);
    default:
      return null;
  }
}
