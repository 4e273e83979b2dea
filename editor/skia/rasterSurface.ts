import type { AlphaType, CanvasKit, ImageInfo, Surface } from "canvaskit-wasm";

/** Skia refuses raster surfaces of more bytes than this. */
export const MAX_SURFACE_BYTES = 0x7fffffff;

/** 8-bit RGBA sRGB pixels of the given size, premultiplied or not. */
export function rgbaInfo(
  ck: CanvasKit,
  width: number,
  height: number,
  alphaType: AlphaType,
): ImageInfo {
  return {
    width,
    height,
    colorType: ck.ColorType.RGBA_8888,
    alphaType,
    colorSpace: ck.ColorSpace.SRGB,
  };
}

export interface RasterSurface {
  surface: Surface;
  /** Releases the surface and its pixel memory. */
  release(): void;
}

/**
 * A transparent 8-bit RGBA sRGB raster surface, or null when it cannot be made. Its pixels are
 * premultiplied: Skia composites layers onto such a surface many times faster than onto the
 * unpremultiplied one `MakeSurface` gives, and read-back converts to unpremultiplied anyway.
 */
export function makeRasterSurface(
  ck: CanvasKit,
  width: number,
  height: number,
): RasterSurface | null {
  // Checked before any allocation: the library's own byte count wraps at 32 bits.
  const fits =
    Number.isInteger(width) &&
    Number.isInteger(height) &&
    width > 0 &&
    height > 0 &&
    width * height * 4 <= MAX_SURFACE_BYTES;
  if (!fits) return null;
  let pixels: ReturnType<CanvasKit["Malloc"]>;
  try {
    pixels = ck.Malloc(Uint8Array, width * height * 4);
  } catch {
    return null;
  }
  const surface = ck.MakeRasterDirectSurface(
    rgbaInfo(ck, width, height, ck.AlphaType.Premul),
    pixels,
    width * 4,
  );
  if (surface === null) {
    ck.Free(pixels);
    return null;
  }
  surface.getCanvas().clear(ck.TRANSPARENT);
  return {
    surface,
    release() {
      surface.delete();
      ck.Free(pixels);
    },
  };
}
