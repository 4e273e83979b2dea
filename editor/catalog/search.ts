import { STICKERS } from "./stickers";
import type { StickerDef } from "./stickerTypes";

const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Trimmed, lower-cased and without accents, so "Micrófono" and "microfono" meet. */
export function foldForSearch(text: string): string {
  return text.trim().toLowerCase().normalize("NFD").replace(COMBINING_MARKS, "");
}

interface Folded {
  readonly sticker: StickerDef;
  readonly terms: readonly string[];
}

// Folded once: the picker searches on every key press.
let folded: readonly Folded[] | null = null;

function foldedCatalogue(): readonly Folded[] {
  folded ??= STICKERS.map((sticker) => ({
    sticker,
    terms: [sticker.name, ...sticker.keywords].map(foldForSearch),
  }));
  return folded;
}

/** Stickers whose name or a keyword contains the query, in catalogue order; all for a blank one. */
export function searchStickers(query: string): StickerDef[] {
  const q = foldForSearch(query);
  if (q === "") return STICKERS.slice();
  return foldedCatalogue()
    .filter((f) => f.terms.some((t) => t.includes(q)))
    .map((f) => f.sticker);
}
