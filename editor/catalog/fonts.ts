import type { FontWeight } from "../model";

export interface FontFaceDef {
  readonly weight: FontWeight;
  /** Relative to the assets folder. */
  readonly file: string;
}

export interface FontFamilyDef {
  readonly family: string;
  readonly faces: readonly FontFaceDef[];
}

/** Every text of the editor is set in these faces; the font manager holds nothing else. */
export const FONT_FAMILIES: readonly FontFamilyDef[] = Object.freeze([
  Object.freeze({
    family: "Inter",
    faces: Object.freeze([
      Object.freeze({ weight: 400, file: "fonts/Inter-Regular.ttf" }),
      Object.freeze({ weight: 500, file: "fonts/Inter-Medium.ttf" }),
      Object.freeze({ weight: 700, file: "fonts/Inter-Bold.ttf" }),
      Object.freeze({ weight: 800, file: "fonts/Inter-ExtraBold.ttf" }),
    ]),
  }),
]);

export const FONT_WEIGHTS: readonly FontWeight[] = Object.freeze(
  FONT_FAMILIES.flatMap((f) => f.faces.map((face) => face.weight)),
);

/**
 * The colour emoji face (Twemoji as a COLR font), tried after the text's own family for every
 * character that family lacks. It is not a choice of the text inspector.
 */
export const EMOJI_FAMILY = "Twemoji";
/** Relative to the assets folder; converted from the package's WOFF2 by the catalogue generator. */
export const EMOJI_FONT_FILE = "fonts/Twemoji.ttf";
