import type { CanvasKit, Shader, TileMode } from "canvaskit-wasm";
import type { ResolvedPaint } from "../render";
import { toSkiaColor } from "./color";

/** "repeat" repeats; every other value extends the end colours. */
export function tileModeOf(ck: CanvasKit, tile: string): TileMode {
  return tile === "repeat" ? ck.TileMode.Repeat : ck.TileMode.Clamp;
}

/**
 * The shader of a gradient paint, or null for a solid one. Its points are in the coordinates
 * current at the draw, so a gradient moves and turns with what it fills.
 */
export function gradientShader(ck: CanvasKit, fill: ResolvedPaint): Shader | null {
  if (fill.kind === "solid") return null;
  const colors = fill.stops.map((stop) => toSkiaColor(stop.color));
  const positions = fill.stops.map((stop) => stop.offset);
  switch (fill.kind) {
    case "linear":
      return ck.Shader.MakeLinearGradient(
        [fill.from.x, fill.from.y],
        [fill.to.x, fill.to.y],
        colors,
        positions,
        tileModeOf(ck, fill.tile),
      );
    case "radial":
      return ck.Shader.MakeRadialGradient(
        [fill.center.x, fill.center.y],
        fill.radius,
        colors,
        positions,
        tileModeOf(ck, fill.tile),
      );
    case "conic":
      // One full turn clockwise from the start angle, repeating all the way round.
      return ck.Shader.MakeSweepGradient(
        fill.center.x,
        fill.center.y,
        colors,
        positions,
        ck.TileMode.Repeat,
        null,
        0,
        fill.startAngle,
        fill.startAngle + 360,
      );
    default:
      return null;
  }
}
