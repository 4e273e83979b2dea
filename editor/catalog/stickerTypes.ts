/** The five sticker categories, in display order. */
export type StickerCategory = "musica" | "reaccion" | "ambiente" | "anuncio" | "formas";

/** One filled path of a sticker, in view-box units. */
export interface StickerShape {
  readonly d: string;
  /** "#rrggbb", lower case. */
  readonly color: string;
  readonly evenOdd: boolean;
}

export interface StickerViewBox {
  readonly width: number;
  readonly height: number;
}

/** One entry of the sticker catalogue; `id` is what sticker elements store in `stockId`. */
export interface StickerDef {
  readonly id: string;
  readonly name: string;
  readonly category: StickerCategory;
  /** Lower case, without accents (the ñ stays). */
  readonly keywords: readonly string[];
  /** Drawn in the element's tint alone when set. */
  readonly monochrome: boolean;
  readonly source: string;
  readonly viewBox: StickerViewBox;
  readonly shapes: readonly StickerShape[];
}

/** A credit that a licence requires to be shown. */
export interface Attribution {
  readonly title: string;
  readonly text: string;
  readonly url: string;
  readonly license: string;
}
