import type { CanvasKit, EncodedImageFormat, Surface } from "canvaskit-wasm";
import type { Artboard, Project } from "../model";
import { pixelSize } from "../model";
import { paintArtboard } from "../render";
import type { RenderContext } from "./context";
import { makeRasterSurface, rgbaInfo } from "./rasterSurface";
import { SkiaPainter } from "./skiaPainter";

/** What a still render reads of an export plan. */
export interface StillPlan {
  width: number;
  height: number;
  format: { id: string; label: string };
  /** 0..1, or null for a lossless format. */
  quality: number | null;
}

export type ThumbnailFormat = "png" | "webp";

/** Export format id to Skia's encoded-image format: "jpeg", "webp", anything else PNG. */
export function encodedFormatFor(ck: CanvasKit, formatId: string): EncodedImageFormat {
  if (formatId === "jpeg") return ck.ImageFormat.JPEG;
  if (formatId === "webp") return ck.ImageFormat.WEBP;
  return ck.ImageFormat.PNG;
}

/** Makes a raster surface, hands it to `use` and releases it whatever happens. */
function withSurface<T>(
  ck: CanvasKit,
  width: number,
  height: number,
  failure: string,
  use: (surface: Surface) => T,
): T {
  const raster = makeRasterSurface(ck, width, height);
  if (raster === null) throw new Error(`${failure}${width}×${height}`);
  try {
    return use(raster.surface);
  } finally {
    raster.release();
  }
}

function paint(
  context: RenderContext,
  surface: Surface,
  project: Project,
  artboard: Artboard,
  width: number,
  height: number,
  timeMs: number,
): void {
  const painter = new SkiaPainter(context.ck, surface.getCanvas(), width, height, {
    images: context.images,
    fontMgr: context.fontMgr,
    cacheResults: true,
  });
  paintArtboard(project, artboard, painter, { timeMs });
  surface.flush();
}

/** Paints at time 0, snapshots and encodes; the snapshot is released before the surface. */
function encodeSurface(
  surface: Surface,
  format: EncodedImageFormat,
  quality: number,
  failure: string,
): Uint8Array {
  const snapshot = surface.makeImageSnapshot();
  try {
    const bytes = snapshot.encodeToBytes(format, quality);
    if (bytes === null || bytes.length === 0) throw new Error(failure);
    return bytes;
  } finally {
    snapshot.delete();
  }
}

/**
 * The artboard at `timeMs` as width × height × 4 bytes: RGBA, 8 bits, unpremultiplied, sRGB, rows
 * top to bottom without padding; null when the pixels cannot be read back.
 */
export function renderFramePixels(
  context: RenderContext,
  project: Project,
  artboard: Artboard,
  width: number,
  height: number,
  timeMs: number,
): Uint8Array | null {
  const { ck } = context;
  return withSurface(ck, width, height, "No hay memoria para un lienzo de ", (surface) => {
    paint(context, surface, project, artboard, width, height, timeMs);
    const pixels = surface
      .getCanvas()
      .readPixels(0, 0, rgbaInfo(ck, width, height, ck.AlphaType.Unpremul));
    return pixels instanceof Uint8Array ? pixels : null;
  });
}

/** The artboard at time 0 at the plan's size, encoded in the plan's format and quality. */
export function renderStill(
  context: RenderContext,
  project: Project,
  artboard: Artboard,
  plan: StillPlan,
): Uint8Array {
  const { ck } = context;
  const { width, height } = plan;
  return withSurface(ck, width, height, "No hay memoria para un lienzo de ", (surface) => {
    paint(context, surface, project, artboard, width, height, 0);
    const quality = plan.quality === null ? 100 : Math.round(plan.quality * 100);
    return encodeSurface(
      surface,
      encodedFormatFor(ck, plan.format.id),
      quality,
      `Skia no pudo codificar a ${plan.format.label}`,
    );
  });
}

/** The artboard at time 0 with the given long side: PNG at 100, or WebP at quality 80. */
export function renderThumbnail(
  context: RenderContext,
  project: Project,
  artboard: Artboard,
  longSide = 360,
  format: ThumbnailFormat = "png",
): Uint8Array {
  const { ck } = context;
  const { width, height } = pixelSize(artboard.ratio, artboard.orientation, longSide);
  return withSurface(ck, width, height, "No hay memoria para una miniatura de ", (surface) => {
    paint(context, surface, project, artboard, width, height, 0);
    const webp = format === "webp";
    return encodeSurface(
      surface,
      webp ? ck.ImageFormat.WEBP : ck.ImageFormat.PNG,
      webp ? 80 : 100,
      "Skia no pudo codificar la miniatura",
    );
  });
}
