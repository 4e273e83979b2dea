import type {
  CanvasKit,
  FontMgr,
  FontWeight,
  Paint,
  Paragraph,
  TextAlign,
  TextStyle,
} from "canvaskit-wasm";
import type { TextRun } from "../render";
import { toSkiaColor } from "./color";

/** "left", "center" and "right"; any other value leaves the paragraph module's default. */
export function paragraphAlign(ck: CanvasKit, align: string): TextAlign | undefined {
  if (align === "left") return ck.TextAlign.Left;
  if (align === "center") return ck.TextAlign.Center;
  if (align === "right") return ck.TextAlign.Right;
  return undefined;
}

/**
 * One paragraph of a run in one text style, with the font manager as the only source of fonts.
 * With a paint it is the text's foreground (a pass of drawing); without one (measuring) the style
 * carries no paints. The shadow comes only when wanted; its blur is the sigma itself.
 */
export function buildParagraph(
  ck: CanvasKit,
  fontMgr: FontMgr,
  run: TextRun,
  paint: Paint | null,
  shadows = true,
): Paragraph {
  const style: TextStyle = {
    fontFamilies: [run.fontFamily],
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
    textStyle: { fontFamilies: [run.fontFamily], fontSize: run.fontSize },
    ...(textAlign === undefined ? {} : { textAlign }),
  });
  const builder = ck.ParagraphBuilder.Make(paragraphStyle, fontMgr);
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
