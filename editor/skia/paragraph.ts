import type {
  CanvasKit,
  FontWeight,
  Paint,
  Paragraph,
  TextAlign,
  TextStyle,
  TypefaceFontProvider,
} from "canvaskit-wasm";
import { EMOJI_FAMILY } from "../catalog";
import type { Point, ResolvedPaint, TextRun } from "../render";
import { scaleTextRun } from "../render";
import { toSkiaColor } from "./color";

/**
 * Every paragraph is laid out at this font size and drawn scaled to its own. Glyph advances are
 * not exactly proportional to the size (hinting, rounding), so laying out at the drawn size
 * would break a line differently on a small canvas than in a large export.
 */
export const LAYOUT_FONT_SIZE = 100;

// Reference lengths are snapped to a fine grid, so the same document value reached through
// different pixel sizes gives the same layout, and the same cache entry.
const GRID = 4096;
const snap = (v: number): number => Math.round(v * GRID) / GRID;

/** "left", "center" and "right"; any other value leaves the paragraph module's default. */
export function paragraphAlign(ck: CanvasKit, align: string): TextAlign | undefined {
  if (align === "left") return ck.TextAlign.Left;
  if (align === "center") return ck.TextAlign.Center;
  if (align === "right") return ck.TextAlign.Right;
  return undefined;
}

/** Drawn size ÷ layout size of a run; 0 for a run too small (or not a number) to draw. */
export function layoutScale(run: TextRun): number {
  return Number.isFinite(run.fontSize) && run.fontSize > 0 ? run.fontSize / LAYOUT_FONT_SIZE : 0;
}

/** A width in pixels as a layout width at the run's layout scale. */
export function layoutWidth(width: number, scale: number): number {
  return snap(width / scale);
}

function toLayout(p: Point, origin: Point, scale: number): Point {
  return { x: snap((p.x - origin.x) / scale), y: snap((p.y - origin.y) / scale) };
}

/** A fill in layout units, relative to `origin`: what it is once drawn at `scale` from there. */
export function layoutPaint(fill: ResolvedPaint, origin: Point, scale: number): ResolvedPaint {
  switch (fill.kind) {
    case "linear":
      return {
        ...fill,
        from: toLayout(fill.from, origin, scale),
        to: toLayout(fill.to, origin, scale),
      };
    case "radial":
      return {
        ...fill,
        center: toLayout(fill.center, origin, scale),
        radius: snap(fill.radius / scale),
      };
    case "conic":
      return { ...fill, center: toLayout(fill.center, origin, scale) };
    default:
      return fill;
  }
}

/**
 * The run at the layout size: every length divided by `scale` (shadow blur excepted: the
 * paragraph blurs in device pixels, whatever the canvas scale), the fill relative to `origin`.
 */
export function layoutRun(run: TextRun, scale: number, origin: Point): TextRun {
  const scaled = scaleTextRun(run, 1 / scale);
  const stroke = scaled.stroke && { ...scaled.stroke, width: snap(scaled.stroke.width) };
  const shadow = scaled.shadow && {
    ...scaled.shadow,
    blur: run.shadow?.blur ?? 0,
    dx: snap(scaled.shadow.dx),
    dy: snap(scaled.shadow.dy),
  };
  return {
    ...scaled,
    fontSize: LAYOUT_FONT_SIZE,
    letterSpacing: snap(scaled.letterSpacing),
    fill: layoutPaint(run.fill, origin, scale),
    stroke,
    shadow,
  };
}

/**
 * One paragraph of a run in one text style, with the font provider as the only source of fonts:
 * the run's family, then the emoji face for what that family lacks. With a paint it is the text's
 * foreground (a pass of drawing); without one (measuring) the style carries no paints. The shadow
 * comes only when wanted; its blur is the sigma itself.
 */
export function buildParagraph(
  ck: CanvasKit,
  fonts: TypefaceFontProvider,
  run: TextRun,
  paint: Paint | null,
  shadows = true,
): Paragraph {
  const fontFamilies = [run.fontFamily, EMOJI_FAMILY];
  const style: TextStyle = {
    fontFamilies,
    fontSize: run.fontSize,
    fontStyle: {
      // The enum values of the paragraph module are objects carrying their number.
      weight: { value: run.fontWeight } as FontWeight,
      slant: run.italic ? ck.FontSlant.Italic : ck.FontSlant.Upright,
    },
    heightMultiplier: run.lineHeight,
    letterSpacing: run.letterSpacing,
  };
  const shadow = run.shadow;
  if (shadow !== null && shadows) {
    style.shadows = [
      { color: toSkiaColor(shadow.color), offset: [shadow.dx, shadow.dy], blurRadius: shadow.blur },
    ];
  }
  const textAlign = paragraphAlign(ck, run.align);
  const paragraphStyle = new ck.ParagraphStyle({
    textStyle: { fontFamilies, fontSize: run.fontSize },
    // Widths as measured, not floored to whole pixels: a word that fits stays on its line.
    applyRoundingHack: false,
    ...(textAlign === undefined ? {} : { textAlign }),
  });
  const builder = ck.ParagraphBuilder.MakeFromFontProvider(paragraphStyle, fonts);
  try {
    if (paint !== null) {
      const background = new ck.Paint();
      try {
        background.setColor(ck.TRANSPARENT);
        builder.pushPaintStyle(new ck.TextStyle(style), paint, background);
      } finally {
        background.delete();
      }
    } else {
      builder.pushStyle(new ck.TextStyle(style));
    }
    builder.addText(run.text);
    return builder.build();
  } finally {
    builder.delete();
  }
}
