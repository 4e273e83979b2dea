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
