// Format presets and the pixel geometry of a format.
import type { AspectPreset, AspectRatio, Orientation } from "./records";

const preset = (p: AspectPreset): AspectPreset =>
  Object.freeze({ ...p, ratio: Object.freeze({ ...p.ratio }) });

export const ASPECT_PRESETS: readonly AspectPreset[] = Object.freeze([
  preset({
    id: "1-1",
    label: "1:1",
    ratio: { a: 1, b: 1 },
    square: true,
    orientation: "vertical",
    hint: "Post cuadrado",
  }),
  preset({
    id: "4-5",
    label: "4:5",
    ratio: { a: 5, b: 4 },
    square: false,
    orientation: "vertical",
    hint: "Feed de Instagram",
  }),
  preset({
    id: "3-4",
    label: "3:4",
    ratio: { a: 4, b: 3 },
    square: false,
    orientation: "vertical",
    hint: "Vertical suave, para carrusel",
  }),
  preset({
    id: "9-16",
    label: "9:16",
    ratio: { a: 16, b: 9 },
    square: false,
    orientation: "vertical",
    hint: "Stories y Reels",
  }),
  preset({
    id: "2-3",
    label: "2:3",
    ratio: { a: 3, b: 2 },
    square: false,
    orientation: "vertical",
    hint: "Cartel y póster",
  }),
  preset({
    id: "16-9",
    label: "16:9",
    ratio: { a: 16, b: 9 },
    square: false,
    orientation: "horizontal",
    hint: "Banner / YouTube",
  }),
  preset({
    id: "191-1",
    label: "1.91:1",
    ratio: { a: 191, b: 100 },
    square: false,
    orientation: "horizontal",
    hint: "Enlace social",
  }),
]);

export interface PixelSize {
  readonly width: number;
  readonly height: number;
}

/** Whole-pixel size of a format whose long side has `longSide` pixels. */
export function pixelSize(
  ratio: AspectRatio,
  orientation: Orientation,
  longSide: number,
): PixelSize {
  // Multiply first so that 1080 × 9 ÷ 16 lands on 607.5 exactly, which rounds up.
  const shortSide = Math.round((longSide * ratio.b) / ratio.a);
  return orientation === "vertical"
    ? { width: shortSide, height: longSide }
    : { width: longSide, height: shortSide };
}

/** Width divided by height. */
export function aspectOf(ratio: AspectRatio, orientation: Orientation): number {
  return orientation === "vertical" ? ratio.b / ratio.a : ratio.a / ratio.b;
}

export function presetTitle(p: AspectPreset): string {
  return p.hint ? `${p.hint} · ${p.label}` : p.label;
}

const sameRatio = (x: AspectRatio, y: AspectRatio): boolean => x.a === y.a && x.b === y.b;

export function defaultArtboardName(ratio: AspectRatio, orientation: Orientation): string {
  const found =
    ASPECT_PRESETS.find(
      (p) => sameRatio(p.ratio, ratio) && (p.square || p.orientation === orientation),
    ) ?? ASPECT_PRESETS.find((p) => sameRatio(p.ratio, ratio));
  return found ? presetTitle(found) : `${ratio.a}:${ratio.b}`;
}
