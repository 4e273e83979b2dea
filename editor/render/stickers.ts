import type { Box, StickerElement } from "../model";
import type { StickerDef, StickerShape } from "../catalog";
import { splitAlpha } from "./color";
import type { PathPaint, PathPlacement } from "./painter";

export interface ViewBoxSize {
  width: number;
  height: number;
}

/** As large as fits the box, centred. Brand icons are placed the same way. */
export function fitViewBox(viewBox: ViewBoxSize, box: Box): PathPlacement {
  const s = Math.min(box.width / viewBox.width, box.height / viewBox.height);
  return {
    scale: s,
    dx: box.x + (box.width - viewBox.width * s) / 2,
    dy: box.y + (box.height - viewBox.height * s) / 2,
  };
}

export interface StickerLayer {
  placement: PathPlacement;
  /** One paint per shape of the sticker, in the sticker's order. */
  paints: PathPaint[];
  /** Alpha of the whole layer when below 1, else null. */
  layerAlpha: number | null;
}

/** The sticker's shapes, all in the tint when one is set. */
export function tintedShapes(
  shapes: readonly StickerShape[],
  tint: string | null,
): readonly StickerShape[] {
  if (tint === null) return shapes;
  return shapes.map((shape) => ({ ...shape, color: tint }));
}

function layerAlphaOf(alpha: number): number | null {
  return alpha < 1 ? alpha : null;
}

/** The layers of a sticker in drawing order: shadow, outline, fill. k is pixels per artboard height. */
export function stickerLayers(
  element: StickerElement,
  sticker: StickerDef,
  box: Box,
  k: number,
): StickerLayer[] {
  const p = fitViewBox(sticker.viewBox, box);
  const shapes = tintedShapes(sticker.shapes, element.tint);
  const toPathUnits = (size: number) => (p.scale > 0 ? (size * k) / p.scale : 0);
  const w = element.outline ? 2 * toPathUnits(element.outline.width) : 0;
  const layers: StickerLayer[] = [];
  if (element.shadow) {
    const { rgb, alpha } = splitAlpha(element.shadow.color);
    const blur = toPathUnits(element.shadow.blur);
    layers.push({
      placement: {
        scale: p.scale,
        dx: p.dx + element.shadow.dx * k,
        dy: p.dy + element.shadow.dy * k,
      },
      paints: shapes.map((s) => ({ color: rgb, evenOdd: s.evenOdd, strokeWidth: w, blur })),
      layerAlpha: layerAlphaOf(alpha),
    });
  }
  if (element.outline && w > 0) {
    const { rgb, alpha } = splitAlpha(element.outline.color);
    layers.push({
      placement: p,
      paints: shapes.map((s) => ({ color: rgb, evenOdd: s.evenOdd, strokeWidth: w, blur: 0 })),
      layerAlpha: layerAlphaOf(alpha),
    });
  }
  layers.push({
    placement: p,
    paints: shapes.map((s) => ({ color: s.color, evenOdd: s.evenOdd, strokeWidth: 0, blur: 0 })),
    layerAlpha: null,
  });
  return layers;
}
