import type { Canvas, CanvasKit, Image, Paint } from "canvaskit-wasm";
import type { Box } from "../model";
import { clipTo, isTranslation } from "./canvasState";
import { makeRasterSurface, rgbaInfo } from "./rasterSurface";

/**
 * Finished pixels of costly draws (images with their filters, gradient fills, faded groups), kept
 * in device space so that a later frame that makes the same draw at the same place only copies
 * them back. On raster surfaces Skia spends most of a frame resampling, blurring, shading and
 * compositing the same unchanged things; a copy at whole-pixel offsets costs a fraction of that.
 *
 * A draw is cached the second time it is seen, so a draw that moves every frame (an animation)
 * never pays for a capture. Entries are dropped oldest first beyond a pixel budget.
 */
interface Entry {
  /** The image the draw read, when it read one: a store that replaces it invalidates the entry. */
  owner: object | null;
  pixels: Image;
  left: number;
  top: number;
  area: number;
}

let maxCachedPixels = 12_000_000;
const MAX_SEEN = 512;

const entries = new Map<string, Entry>();
const seen = new Set<string>();
let cachedArea = 0;

function evict(key: string, entry: Entry): void {
  entries.delete(key);
  cachedArea -= entry.area;
  entry.pixels.delete();
}

function insert(key: string, entry: Entry): void {
  for (const [oldKey, old] of entries) {
    if (cachedArea + entry.area <= maxCachedPixels) break;
    evict(oldKey, old);
  }
  entries.set(key, entry);
  cachedArea += entry.area;
}

/** Drops every cached draw and sets how many pixels the cache may hold from now on. */
export function clearResultCache(budget = maxCachedPixels): void {
  for (const [key, entry] of entries) evict(key, entry);
  seen.clear();
  maxCachedPixels = budget;
}

/** One costly draw: what it depends on, where it lands and how it is composited. */
export interface CachedDraw {
  /** Everything the content depends on besides the transform and `owner`. */
  key: string;
  /** The image the content reads, if any: a store that replaces it invalidates the entry. */
  owner: object | null;
  /** Holds everything the content draws, in the canvas's current units. */
  rect: Box;
  /** The content is clipped to `rect` with antialiased edges, rounded by `clipRadius` when above
   * 0; null leaves it unclipped. */
  clipRadius: number | null;
  /** The alpha at which the finished content is composited. */
  alpha: number;
  /** False draws the same without the cache: where the canvas's transform is not the surface's,
   * as inside a recording. */
  allowed: boolean;
  content: (target: Canvas) => void;
}

function withAlpha<T>(ck: CanvasKit, alpha: number, use: (paint: Paint | null) => T): T {
  if (alpha >= 1) return use(null);
  const paint = new ck.Paint();
  try {
    paint.setAlphaf(alpha);
    return use(paint);
  } finally {
    paint.delete();
  }
}

/**
 * Draws the content, or copies its cached pixels. The content is always composited as one
 * finished picture (a layer on first sight, the cached copy later, both with the same origin),
 * so a cached frame is identical to an uncached one.
 */
export function drawCached(
  ck: CanvasKit,
  canvas: Canvas,
  surfaceWidth: number,
  surfaceHeight: number,
  draw: CachedDraw,
): void {
  const { rect, clipRadius, alpha, content } = draw;
  const layered = () => {
    withAlpha(ck, alpha, (paint) =>
      canvas.saveLayer(paint ?? undefined, ck.XYWHRect(rect.x, rect.y, rect.width, rect.height)),
    );
    clipTo(ck, canvas, rect, clipRadius);
    content(canvas);
    canvas.restore();
  };
  canvas.save();
  try {
    const m = canvas.getTotalMatrix();
    const clip = canvas.getDeviceClipBounds();
    // Only under a pure translation, with nothing clipped: a copy at a whole-pixel offset then
    // lands on exactly the pixels the content covered.
    const cacheable =
      draw.allowed &&
      clip[0] <= 0 &&
      clip[1] <= 0 &&
      clip[2] >= surfaceWidth &&
      clip[3] >= surfaceHeight &&
      isTranslation(m);
    if (!cacheable) {
      // Never cached, so nothing to stay consistent with: skip the layer where none is needed.
      if (alpha < 1) return layered();
      clipTo(ck, canvas, rect, clipRadius);
      return content(canvas);
    }
    // The surface size too: a capture keeps only what lies on the surface it was made on.
    const fullKey = `${draw.key}|${alpha}|${m[2]},${m[5]}|${surfaceWidth}x${surfaceHeight}`;
    let entry = entries.get(fullKey);
    if (entry !== undefined && entry.owner !== draw.owner) {
      evict(fullKey, entry);
      entry = undefined;
    }
    if (entry === undefined) {
      if (!seen.has(fullKey)) {
        if (seen.size >= MAX_SEEN) seen.clear();
        seen.add(fullKey);
        return layered();
      }
      const made = capture(ck, m[2], m[5], draw, surfaceWidth, surfaceHeight);
      if (made === null) return layered();
      insert(fullKey, made);
      entry = made;
    } else {
      // Touch: the newest use moves to the end of the eviction order.
      entries.delete(fullKey);
      entries.set(fullKey, entry);
    }
    const { pixels, left, top } = entry;
    withAlpha(ck, alpha, (paint) => canvas.drawImage(pixels, left - m[2], top - m[5], paint));
  } finally {
    canvas.restore();
  }
}

/**
 * Draws the content onto a transparent surface over the whole pixels its rectangle touches (the
 * bounds a layer under its clip would have) and keeps a copy of them.
 */
function capture(
  ck: CanvasKit,
  dx: number,
  dy: number,
  { rect, clipRadius, owner, content }: CachedDraw,
  surfaceWidth: number,
  surfaceHeight: number,
): Entry | null {
  const left = Math.max(0, Math.floor(rect.x + dx));
  const top = Math.max(0, Math.floor(rect.y + dy));
  const width = Math.min(surfaceWidth, Math.ceil(rect.x + rect.width + dx)) - left;
  const height = Math.min(surfaceHeight, Math.ceil(rect.y + rect.height + dy)) - top;
  if (!(width > 0 && height > 0) || width * height > maxCachedPixels) return null;
  const raster = makeRasterSurface(ck, width, height);
  if (raster === null) return null;
  try {
    const target = raster.surface.getCanvas();
    target.translate(dx - left, dy - top);
    clipTo(ck, target, rect, clipRadius);
    content(target);
    raster.surface.flush();
    const info = rgbaInfo(ck, width, height, ck.AlphaType.Premul);
    const bytes = target.readPixels(0, 0, info);
    if (!(bytes instanceof Uint8Array)) return null;
    // Marked opaque when it is, so copying it back needs no blending.
    const kept = opaque(bytes) ? { ...info, alphaType: ck.AlphaType.Opaque } : info;
    const pixels = ck.MakeImage(kept, bytes, width * 4);
    return pixels === null ? null : { owner, pixels, left, top, area: width * height };
  } finally {
    raster.release();
  }
}

function opaque(rgba: Uint8Array): boolean {
  for (let i = 3; i < rgba.length; i += 4) if (rgba[i] !== 255) return false;
  return true;
}
