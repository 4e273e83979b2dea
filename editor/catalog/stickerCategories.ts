import type { StickerCategory } from "./stickerTypes";

export const STICKER_CATEGORIES: readonly StickerCategory[] = Object.freeze([
  "musica",
  "reaccion",
  "ambiente",
  "anuncio",
  "formas",
]);

export const STICKER_CATEGORY_LABELS: Readonly<Record<StickerCategory, string>> = Object.freeze({
  musica: "Música",
  reaccion: "Reacciones",
  ambiente: "Ambiente",
  anuncio: "Anuncio",
  formas: "Formas",
});
