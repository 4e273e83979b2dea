import type { Canvas, CanvasKit } from "canvaskit-wasm";
import type { Box } from "../model";

/** Whether a canvas matrix (3 × 3, row by row) only moves: no scale, turn, skew or perspective. */
export function isTranslation(m: readonly number[]): boolean {
  return (
    m[0] === 1 && m[1] === 0 && m[3] === 0 && m[4] === 1 && m[6] === 0 && m[7] === 0 && m[8] === 1
  );
}

/**
 * Intersects the clip with the rectangle, antialiased, rounded by `radius` when above 0; null
 * leaves the clip as it is.
 */
export function clipTo(ck: CanvasKit, canvas: Canvas, rect: Box, radius: number | null): void {
  if (radius === null) return;
  const r = ck.XYWHRect(rect.x, rect.y, rect.width, rect.height);
  if (radius > 0) canvas.clipRRect(ck.RRectXY(r, radius, radius), ck.ClipOp.Intersect, true);
  else canvas.clipRect(r, ck.ClipOp.Intersect, true);
}
