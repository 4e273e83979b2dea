import type { Box, FitMode } from "../model";

export interface FittedImage {
  /** In the image's own pixels. */
  source: Box;
  /** In pixels of the surface. */
  dest: Box;
}

const SAME_RATIO = 1e-9;

/** Places an image of iw × ih pixels into a destination box by a fit mode. */
export function fitImage(iw: number, ih: number, dest: Box, mode: FitMode): FittedImage {
  const whole = { x: 0, y: 0, width: iw, height: ih };
  if (iw <= 0 || ih <= 0 || dest.width <= 0 || dest.height <= 0) return { source: whole, dest };
  const ri = iw / ih;
  const rd = dest.width / dest.height;
  if (mode === "fill" || Math.abs(ri - rd) < SAME_RATIO) return { source: whole, dest };
  if (mode === "cover") {
    const source =
      ri > rd
        ? { x: (iw - ih * rd) / 2, y: 0, width: ih * rd, height: ih }
        : { x: 0, y: (ih - iw / rd) / 2, width: iw, height: iw / rd };
    return { source, dest };
  }
  if (ri > rd) {
    const height = dest.width / ri;
    return {
      source: whole,
      dest: { x: dest.x, y: dest.y + (dest.height - height) / 2, width: dest.width, height },
    };
  }
  const width = dest.height * ri;
  return {
    source: whole,
    dest: { x: dest.x + (dest.width - width) / 2, y: dest.y, width, height: dest.height },
  };
}
