// The colours a cover gives a card: a dark three-stop gradient and a text colour on it.
import type { Background, Color } from "../model";
import { darken, mixRgb, readableTextColor, rgbToHex } from "./colors";
import type { CoverPalette } from "./palette";

export interface CoverStyle {
  readonly background: Background;
  readonly textColor: Color;
  /** For secondary lines. */
  readonly mutedTextColor: Color;
}

const START_DARKEN = 0.62;
const END_TOWARD_VIBRANT = 0.35;
const END_DARKEN = 0.78;
const MIDDLE = 0.55;
const ANGLE = 110;
const MUTED_ALPHA = "b0";

export function styleFromPalette(palette: CoverPalette): CoverStyle {
  const start = darken(palette.vibrant.color, START_DARKEN);
  const end = darken(
    mixRgb(palette.dark.color, palette.vibrant.color, END_TOWARD_VIBRANT),
    END_DARKEN,
  );
  const middle = mixRgb(start, end, MIDDLE);
  const textColor = readableTextColor(start);
  return {
    background: {
      type: "gradient",
      gradient: {
        kind: "linear",
        angle: ANGLE,
        stops: [
          { color: rgbToHex(start), offset: 0 },
          { color: rgbToHex(middle), offset: MIDDLE },
          { color: rgbToHex(end), offset: 1 },
        ],
      },
    },
    textColor,
    mutedTextColor: `${textColor}${MUTED_ALPHA}`,
  };
}
