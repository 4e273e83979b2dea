import type { Canvas, CanvasKit, ColorFilter, Image, ImageFilter } from "canvaskit-wasm";
import type { Box } from "../model";
import type { ImageDrawOptions } from "../render";
import { blurSigma, colorAdjustMatrix, isNeutralColorAdjust } from "../render";
import { toSkiaColor } from "./color";

/** The recolour, else the grayscale and brightness matrix, else none. The caller releases it. */
function imageColorFilter(ck: CanvasKit, options: ImageDrawOptions): ColorFilter | null {
  if (options.recolor !== null) {
    return ck.ColorFilter.MakeBlend(toSkiaColor(options.recolor), ck.BlendMode.SrcIn);
  }
  if (isNeutralColorAdjust(options.grayscale, options.brightness)) return null;
  return ck.ColorFilter.MakeMatrix(colorAdjustMatrix(options.grayscale, options.brightness));
}

/** The longest side of an image whose smaller levels are cheap enough to build at each draw. */
const LEVELS_MAX_SIDE = 1024;

/**
 * Smooth sampling reads the four source pixels nearest each drawn one: shrunk to less than half
 * its size, a logo then loses its thin lines and shows stair-stepped edges. A small image is read
 * from its smaller levels then; for a big one (a cover, a photo) building them costs tens of
 * milliseconds at each draw.
 */
function mipmapFor(ck: CanvasKit, canvas: Canvas, image: Image, source: Box, dest: Box) {
  if (Math.max(image.width(), image.height()) > LEVELS_MAX_SIDE) return ck.MipmapMode.None;
  // The total matrix, row-major 3 × 3: how long each axis of the image is on the device.
  const m = canvas.getTotalMatrix();
  const sx = (Math.hypot(m[0]!, m[3]!) * dest.width) / source.width;
  const sy = (Math.hypot(m[1]!, m[4]!) * dest.height) / source.height;
  return Math.min(sx, sy) < 0.5 ? ck.MipmapMode.Linear : ck.MipmapMode.None;
}

/** Wraps `inner` into `outer`, releasing the handle of `inner` (the outer filter keeps it). */
function chain(outer: ImageFilter, inner: ImageFilter | null): ImageFilter {
  inner?.delete();
  return outer;
}

/**
 * The `source` part of an image stretched onto `dest` with its colour filter and blur, then the
 * veil over the whole destination. The caller clips.
 */
export function drawImageContent(
  ck: CanvasKit,
  canvas: Canvas,
  image: Image,
  dest: Box,
  options: ImageDrawOptions,
  antiAlias: boolean,
): void {
  const { source } = options;
  const sampling = {
    filter: ck.FilterMode.Linear,
    mipmap: mipmapFor(ck, canvas, image, source, dest),
  };
  const src = ck.XYWHRect(source.x, source.y, source.width, source.height);
  const dst = ck.XYWHRect(dest.x, dest.y, dest.width, dest.height);
  // Drawing a part of an image with smooth sampling may read just beyond that part; an image
  // filter with the part as its subset never does. The whole image needs no such care.
  const part =
    source.x > 0 ||
    source.y > 0 ||
    source.x + source.width < image.width() ||
    source.y + source.height < image.height();
  const p = new ck.Paint();
  try {
    p.setAntiAlias(antiAlias);
    const colorFilter = imageColorFilter(ck, options);
    let filter: ImageFilter | null = null;
    if (part) {
      filter = ck.ImageFilter.MakeImage(image, sampling, src, dst);
      if (filter !== null && colorFilter !== null) {
        filter = chain(ck.ImageFilter.MakeColorFilter(colorFilter, filter), filter);
      }
    } else if (colorFilter !== null) {
      p.setColorFilter(colorFilter);
    }
    colorFilter?.delete();
    if (options.blur > 0) {
      const sigma = blurSigma(options.blur);
      filter = chain(ck.ImageFilter.MakeBlur(sigma, sigma, ck.TileMode.Clamp, filter), filter);
    }
    if (filter !== null) {
      p.setImageFilter(filter);
      filter.delete();
    }
    if (part) canvas.drawRect(dst, p);
    else canvas.drawImageRectOptions(image, src, dst, sampling.filter, sampling.mipmap, p);
    const tint = options.tint;
    if (tint !== null && tint.opacity > 0) {
      // The veil's opacity replaces any alpha of its colour; it needs no antialiasing.
      const veil = new ck.Paint();
      try {
        veil.setColor(toSkiaColor(tint.color));
        veil.setAlphaf(tint.opacity);
        canvas.drawRect(dst, veil);
      } finally {
        veil.delete();
      }
    }
  } finally {
    p.delete();
  }
}
