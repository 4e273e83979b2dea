import type { TextFormat } from "../model";
import type { Painter, ResolvedPaint, TextRun } from "./painter";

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
    stroke: style.stroke ? { color: style.stroke.color, width: style.stroke.width * k } : null,
    shadow: style.shadow
      ? {
          color: style.shadow.color,
          blur: style.shadow.blur * k,
          dx: style.shadow.dx * k,
          dy: style.shadow.dy * k,
        }
      : null,
  };
}

/** Every pixel size of the run × factor; line height and everything else unchanged. */
export function scaleTextRun(run: TextRun, factor: number): TextRun {
  return {
    ...run,
    fontSize: run.fontSize * factor,
    letterSpacing: run.letterSpacing * factor,
    stroke: run.stroke ? { color: run.stroke.color, width: run.stroke.width * factor } : null,
    shadow: run.shadow
      ? {
          color: run.shadow.color,
          blur: run.shadow.blur * factor,
          dx: run.shadow.dx * factor,
          dy: run.shadow.dy * factor,
        }
      : null,
  };
}
