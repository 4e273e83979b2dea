import type { AspectRatio, Orientation } from "../model";

export interface ExportPreset {
  readonly id: string;
  readonly label: string;
  readonly hint: string;
  readonly ratio: AspectRatio;
  readonly orientation: Orientation;
  readonly longestSide: number;
}

/** The usual destinations; the first is the export dialog's default. */
export const EXPORT_PRESETS: readonly ExportPreset[] = Object.freeze([
  {
    id: "cover-3000",
    label: "Portada 3000×3000",
    hint: "Distribuidoras: es el mínimo que piden Spotify y DistroKid",
    ratio: { a: 1, b: 1 },
    orientation: "vertical",
    longestSide: 3000,
  },
  {
    id: "ig-post",
    label: "Post cuadrado 1080×1080",
    hint: "Instagram y Facebook, publicación cuadrada",
    ratio: { a: 1, b: 1 },
    orientation: "vertical",
    longestSide: 1080,
  },
  {
    id: "ig-feed",
    label: "Feed 1080×1350",
    hint: "Instagram 4:5, el vertical que más alto ocupa en el feed",
    ratio: { a: 5, b: 4 },
    orientation: "vertical",
    longestSide: 1350,
  },
  {
    id: "story",
    label: "Stories 1080×1920",
    hint: "Stories, Reels, TikTok y Shorts a pantalla completa",
    ratio: { a: 16, b: 9 },
    orientation: "vertical",
    longestSide: 1920,
  },
  {
    id: "banner-16-9",
    label: "Banner 1920×1080",
    hint: "YouTube, cabeceras y pantallas horizontales",
    ratio: { a: 16, b: 9 },
    orientation: "horizontal",
    longestSide: 1920,
  },
  {
    id: "link-191",
    label: "Enlace 1200×628",
    hint: "Tarjeta de enlace en X, Facebook y LinkedIn",
    ratio: { a: 191, b: 100 },
    orientation: "horizontal",
    longestSide: 1200,
  },
] as const);

/** Frame rates offered for animated exports. */
export const FPS_CHOICES: readonly number[] = Object.freeze([10, 20, 25]);
