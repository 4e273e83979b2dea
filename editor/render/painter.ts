import type { Box, GradientStop, ImageTint } from "../model";

/** A point in pixels of the coordinate system current at the call. */
export interface Point {
  x: number;
  y: number;
}

/** How a gradient continues beyond its two ends. */
export type TileMode = "clamp" | "repeat";

export interface SolidPaint {
  kind: "solid";
  color: string;
}

/** Colour runs from `from` (offset 0) to `to` (offset 1), constant across the line. */
export interface LinearPaint {
  kind: "linear";
  from: Point;
  to: Point;
  stops: readonly GradientStop[];
  tile: TileMode;
}

/** Offset 0 at the centre, 1 at the radius. */
export interface RadialPaint {
  kind: "radial";
  center: Point;
  radius: number;
  stops: readonly GradientStop[];
  tile: TileMode;
}

/** Turns clockwise from `startAngle` (degrees) through one full turn, and repeats. */
export interface ConicPaint {
  kind: "conic";
  center: Point;
  startAngle: number;
  stops: readonly GradientStop[];
}

/** A fill in pixels; gradient stops are in ascending offset order. */
export type ResolvedPaint = SolidPaint | LinearPaint | RadialPaint | ConicPaint;

/** A path point (x, y) lands at (dx + x × scale, dy + y × scale). */
export interface PathPlacement {
  scale: number;
  dx: number;
  dy: number;
}

/** `strokeWidth` and `blur` are in path units; 0 means none. */
export interface PathPaint {
  color: string;
  evenOdd: boolean;
  strokeWidth: number;
  blur: number;
}

export interface ImageDrawOptions {
  /** Region of the image in its own pixels. */
  source: Box;
  /** Pixels; above 0 clips image and veil to a rounded destination. */
  cornerRadius: number;
  /** Pixels; above 0 blurs with sigma `blurSigma(blur)`, edges clamped. */
  blur: number;
  /** 0 to 1. */
  grayscale: number;
  /** Factor on the colour channels. */
  brightness: number;
  /** Veil drawn over the whole destination after the image. */
  tint: ImageTint | null;
  /** Every pixel takes this colour and keeps its alpha; disables grayscale and brightness. */
  recolor: string | null;
}

export interface TextStroke {
  color: string;
  /** Pixels. */
  width: number;
}

export interface TextShadow {
  color: string;
  /** Pixels; used as the Gaussian sigma itself. */
  blur: number;
  dx: number;
  dy: number;
}

export interface TextRun {
  /** Already in its final letter case. */
  text: string;
  fontFamily: string;
  fontWeight: number;
  italic: boolean;
  /** Pixels. */
  fontSize: number;
  /** Extra pixels between characters. */
  letterSpacing: number;
  /** Multiple of the font size. */
  lineHeight: number;
  align: "left" | "center" | "right";
  fill: ResolvedPaint;
  stroke: TextStroke | null;
  shadow: TextShadow | null;
}

export interface TextMetrics {
  /** Width of the widest line. */
  width: number;
  /** Height of the whole block. */
  height: number;
  lineCount: number;
}

/**
 * The drawing seam. Coordinates are pixels of the current coordinate system, y down; angles are
 * degrees, clockwise on screen. `save`/`restore` and `pushOpacity`/`popOpacity` share one stack
 * and are always closed in reverse order of opening. Callees must not keep the records they are
 * given beyond the call.
 */
export interface Painter {
  readonly width: number;
  readonly height: number;
  /**
   * Optional identity of the text measurement (for Skia: its font manager). Painters that share
   * it measure identically, which lets fitted text sizes be reused across frames.
   */
  readonly measureIdentity?: object;
  save(): void;
  restore(): void;
  translate(dx: number, dy: number): void;
  rotate(degrees: number): void;
  scale(sx: number, sy: number): void;
  /** Opens a group composited as one picture at `alpha`. */
  pushOpacity(alpha: number): void;
  popOpacity(): void;
  /** Every pixel fully transparent. */
  clear(): void;
  drawRect(rect: Box, paint: ResolvedPaint, cornerRadius: number): void;
  drawEllipse(rect: Box, paint: ResolvedPaint): void;
  /** Unreadable path data draws nothing. */
  drawPath(d: string, placement: PathPlacement, paint: PathPaint): void;
  /** Round caps. */
  drawLine(from: Point, to: Point, color: string, width: number): void;
  /** Outline centred on the rectangle (rounded when radius > 0) or on its inscribed ellipse. */
  drawStroke(rect: Box, color: string, width: number, cornerRadius: number, ellipse: boolean): void;
  /** Draws nothing when the image store holds no image under `key`. */
  drawImage(key: string, dest: Box, options: ImageDrawOptions): void;
  /** Wrapped at the box width, aligned by the run, block centred vertically; never clipped. */
  drawText(box: Box, run: TextRun): void;
  /** Lays the run out as `drawText` would in a box of `maxWidth`. */
  measureText(run: TextRun, maxWidth: number): TextMetrics;
}
