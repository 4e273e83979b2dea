// Helpers for the pixel tests: a raster surface with a painter over it and pixel read-back.
import type { CanvasKit } from "canvaskit-wasm";
import type { ImageDrawOptions, ImageStore } from "../render";
import { createImageStore } from "../render";
import { makeRasterSurface, rgbaInfo } from "./rasterSurface";
import type { GraphicsRuntime } from "./runtime";
import { SkiaPainter } from "./skiaPainter";

export type Rgba8 = [number, number, number, number];

export interface PixelSurface {
  painter: SkiaPainter;
  images: ImageStore;
  /** Unpremultiplied RGBA of one pixel, read after flushing. */
  pixel(x: number, y: number): Rgba8;
  /** All pixels, RGBA, unpremultiplied. */
  pixels(): Uint8Array;
  dispose(): void;
}

export function pixelSurface(
  runtime: GraphicsRuntime,
  width: number,
  height: number,
  images: ImageStore = createImageStore(),
  cacheResults = false,
): PixelSurface {
  const { ck, fontMgr } = runtime;
  const { surface, release } = makeRasterSurface(ck, width, height)!;
  const painter = new SkiaPainter(ck, surface.getCanvas(), width, height, {
    images,
    fontMgr,
    cacheResults,
  });
  const pixels = () => {
    surface.flush();
    return surface
      .getCanvas()
      .readPixels(0, 0, rgbaInfo(ck, width, height, ck.AlphaType.Unpremul)) as Uint8Array;
  };
  return {
    painter,
    images,
    pixels,
    pixel(x, y) {
      const all = pixels();
      const at = (Math.floor(y) * width + Math.floor(x)) * 4;
      return [all[at], all[at + 1], all[at + 2], all[at + 3]];
    },
    dispose: release,
  };
}

/** Options that draw the whole of a 4 × 4 image as it is. */
export const PLAIN_IMAGE: ImageDrawOptions = Object.freeze({
  source: Object.freeze({ x: 0, y: 0, width: 4, height: 4 }),
  cornerRadius: 0,
  blur: 0,
  grayscale: 0,
  brightness: 1,
  tint: null,
  recolor: null,
});

/** A decoded image of a solid-colour or per-pixel pattern, for image-drawing tests. */
export function makeTestImage(
  ck: CanvasKit,
  width: number,
  height: number,
  colorAt: (x: number, y: number) => Rgba8,
) {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) data.set(colorAt(x, y), (y * width + x) * 4);
  }
  return ck.MakeImage(rgbaInfo(ck, width, height, ck.AlphaType.Unpremul), data, width * 4)!;
}

/** Fails unless the colours differ by at most `tolerance` in every channel. */
export function expectColor(actual: Rgba8, expected: Rgba8, tolerance = 3): void {
  const close = actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
  if (!close) expect.fail(`colour [${actual}] is not within ${tolerance} of [${expected}]`);
}

export const TRANSPARENT: Rgba8 = [0, 0, 0, 0];

export { REFERENCE_COVER_ID, referenceCard } from "./referenceCard";
