import { DEFAULT_LOOP_MS, pixelSize, type AspectRatio, type Orientation } from "../model";
import { frameCount, frameTimes } from "../render";
import { exportFormat, type ExportFormat, type ExportFormatId } from "./formats";

export interface ExportRequest {
  format: ExportFormatId;
  ratio: AspectRatio;
  orientation: Orientation;
  longestSide?: number;
  quality?: number;
  fps?: number;
  loopDurationMs?: number;
}

export interface ExportPlan {
  width: number;
  height: number;
  format: ExportFormat;
  quality: number | null;
  frameCount: number;
  fps: number;
  frameTimes: number[];
  /** Memory of the unencoded frames. */
  rawBytes: number;
}

export const BYTES_PER_PIXEL = 4;
export const DEFAULT_STILL_SIDE = 3000;
export const DEFAULT_ANIMATED_SIDE = 1080;
export const MIN_SIDE = 16;
export const MAX_SIDE = 8192;
export const DEFAULT_FPS = 10;

const positive = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v) && v > 0;

export function planExport(request: ExportRequest): ExportPlan {
  const format = exportFormat(request.format);
  if (!format) throw new Error(`Formato de exportación desconocido: ${String(request.format)}`);
  const animated = format.supportsAnimation;
  const asked = request.longestSide;
  const longSide =
    typeof asked === "number" && Number.isFinite(asked)
      ? Math.round(Math.min(MAX_SIDE, Math.max(MIN_SIDE, asked)))
      : animated
        ? DEFAULT_ANIMATED_SIDE
        : DEFAULT_STILL_SIDE;
  let { a, b } = request.ratio ?? { a: 1, b: 1 };
  if (!positive(a) || !positive(b)) [a, b] = [1, 1];
  if (a < b) [a, b] = [b, a];
  const { width, height } = pixelSize({ a, b }, request.orientation, longSide);
  const q = request.quality;
  const quality =
    format.defaultQuality === null
      ? null
      : typeof q === "number" && Number.isFinite(q)
        ? Math.min(1, Math.max(0, q))
        : format.defaultQuality;
  const frameBytes = width * height * BYTES_PER_PIXEL;
  if (!animated) {
    return {
      width,
      height,
      format,
      quality,
      frameCount: 1,
      fps: 0,
      frameTimes: [],
      rawBytes: frameBytes,
    };
  }
  const fps = positive(request.fps) ? request.fps : DEFAULT_FPS;
  const loopMs = positive(request.loopDurationMs) ? request.loopDurationMs : DEFAULT_LOOP_MS;
  const count = frameCount(loopMs, fps);
  return {
    width,
    height,
    format,
    quality,
    frameCount: count,
    fps,
    frameTimes: frameTimes(loopMs, fps),
    rawBytes: frameBytes * count,
  };
}
