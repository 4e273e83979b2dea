import type { CanvasKit } from "canvaskit-wasm";
import { skiaBounds } from "./pathCheck";
import type { Placement } from "./pathData";

/** Scale and shift that fit the path's ink, centred, into a width × height grid. */
export function fitInk(ck: CanvasKit, d: string, width: number, height: number): Placement {
  const bounds = skiaBounds(ck, d);
  if (!bounds) throw new Error(`Path data does not parse: ${d.slice(0, 40)}…`);
  const { left, top, right, bottom } = bounds;
  const w = right - left;
  const h = bottom - top;
  const scale = Math.min(width / w, height / h);
  return {
    scale,
    dx: (width - w * scale) / 2 - left * scale,
    dy: (height - h * scale) / 2 - top * scale,
  };
}
