import type { Artboard } from "../../model";
import { pixelSize } from "../../model";
import { formatDimensions } from "../../shell";

/** The artboard's size at a long side of 1080, as "864 × 1080". */
export function formatPixelSize(artboard: Pick<Artboard, "ratio" | "orientation">): string {
  const { width, height } = pixelSize(artboard.ratio, artboard.orientation, 1080);
  return formatDimensions(width, height);
}
