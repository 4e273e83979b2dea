import type { TextFormat } from "../model";
import type { Painter, ResolvedPaint, TextRun, TextShadow, TextStroke } from "./painter";

/** The drawn letter case; the stored text never changes. */
export function applyTextTransform(text: string, transform: TextFormat["transform"]): string {
  switch (transform) {
    case "uppercase":
      return text.toLocaleUpperCase();
    case "lowercase":
      return text.toLocaleLowerCase();
    default:
      return text;
  }
}

function scaledStroke(stroke: TextStroke | null, k: number): TextStroke | null {
  return stroke ? { color: stroke.color, width: stroke.width * k } : null;
}

function scaledShadow(shadow: TextShadow | null, k: number): TextShadow | null {
  return shadow
    ? { color: shadow.color, blur: shadow.blur * k, dx: shadow.dx * k, dy: shadow.dy * k }
    : null;
}

/** The run of a text style in pixels: sizes in artboard heights × painter height × scale. */
export function textRunFor(
  text: string,
  style: TextFormat,
  painter: Pick<Painter, "height">,
  scale: number,
  fill: ResolvedPaint,
): TextRun {
  const k = painter.height * scale;
  const fontSize = style.fontSize * k;
  return {
    text: applyTextTransform(text, style.transform),
    fontFamily: style.fontFamily,
    fontWeight: style.fontWeight,
    italic: style.italic,
    fontSize,
    letterSpacing: style.letterSpacing * fontSize,
    lineHeight: style.lineHeight,
    align: style.align,
    fill,
    stroke: scaledStroke(style.stroke, k),
    shadow: scaledShadow(style.shadow, k),
  };
}

/** Every pixel size of the run × factor; line height and everything else unchanged. */
export function scaleTextRun(run: TextRun, factor: number): TextRun {
  return {
    ...run,
    fontSize: run.fontSize * factor,
    letterSpacing: run.letterSpacing * factor,
    stroke: scaledStroke(run.stroke, factor),
    shadow: scaledShadow(run.shadow, factor),
  };
}
