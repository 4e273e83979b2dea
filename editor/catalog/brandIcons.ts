import type { IconVariant, PlatformId } from "../model";
import { BRAND_SHAPES, BRAND_SOURCES } from "./brandShapes.generated";
import type { BrandIcon, BrandIconShape } from "./brandIconTypes";
import { lookupTable } from "./lookupTable";
import { STAND_IN_SHAPES } from "./standInMark";

export const ICON_BLACK = "#000000";
export const ICON_WHITE = "#ffffff";

const SOUNDCLOUD_PALETTE = Object.freeze([
  "#ff5500",
  "#dcf400",
  "#ffb200",
  "#ec2e10",
  "#ffa4f3",
  "#b3a2f2",
  "#4e83db",
  "#98826d",
]);

/** The logo of each platform; a platform without an entry shows its name instead. */
export const PLATFORM_ICONS: Readonly<Partial<Record<PlatformId, BrandIcon>>> = lookupTable({
  spotify: Object.freeze({
    kind: "vector",
    viewBox: Object.freeze({ width: 236.05, height: 225.25 }),
    source: BRAND_SOURCES.spotify,
    variants: Object.freeze(["black", "white"] as const),
    shapes: BRAND_SHAPES.spotify,
  }),
  ytmusic: Object.freeze({
    kind: "raster",
    files: Object.freeze({
      brand: Object.freeze({ file: "ytmusic.png", width: 512, height: 512 }),
    }),
    variants: Object.freeze(["brand"] as const),
    source: BRAND_SOURCES.ytmusic,
  }),
  appleMusic: Object.freeze({
    kind: "vector",
    viewBox: Object.freeze({ width: 361, height: 361 }),
    source: BRAND_SOURCES.appleMusic,
    variants: Object.freeze(["black", "white"] as const),
    shapes: BRAND_SHAPES.appleMusic,
  }),
  youtube: Object.freeze({
    kind: "vector",
    viewBox: Object.freeze({ width: 602.187, height: 515.868 }),
    source: BRAND_SOURCES.youtube,
    variants: Object.freeze(["black", "white"] as const),
    shapes: BRAND_SHAPES.youtube,
  }),
  amazonMusic: Object.freeze({
    kind: "vector",
    viewBox: Object.freeze({ width: 1024, height: 1024 }),
    source:
      "vantile · marca provisional propia: Amazon Music no publica un logotipo con licencia libre, así que no es su logotipo ni lo imita",
    variants: Object.freeze(["brand"] as const),
    shapes: STAND_IN_SHAPES,
  }),
  deezer: Object.freeze({
    kind: "raster",
    files: Object.freeze({ brand: Object.freeze({ file: "deezer.png", width: 240, height: 240 }) }),
    variants: Object.freeze(["brand"] as const),
    source: BRAND_SOURCES.deezer,
  }),
  soundcloud: Object.freeze({
    kind: "raster",
    files: Object.freeze({
      black: Object.freeze({ file: "soundcloud-black.png", width: 140, height: 136 }),
      white: Object.freeze({ file: "soundcloud-white.png", width: 148, height: 142 }),
    }),
    variants: Object.freeze(["black", "white"] as const),
    palette: SOUNDCLOUD_PALETTE,
    source: BRAND_SOURCES.soundcloud,
  }),
  bandcamp: Object.freeze({
    kind: "raster",
    files: Object.freeze({
      black: Object.freeze({ file: "bandcamp-black.png", width: 512, height: 512 }),
      white: Object.freeze({ file: "bandcamp-white.png", width: 512, height: 512 }),
    }),
    variants: Object.freeze(["black", "white"] as const),
    source: BRAND_SOURCES.bandcamp,
  }),
} satisfies Partial<Record<PlatformId, BrandIcon>>);

/** The wanted variant when the icon offers it, else its first (the fallback). */
export function iconVariantFor(icon: BrandIcon, wanted: IconVariant): IconVariant {
  return icon.variants.includes(wanted) ? wanted : icon.variants[0]!;
}

/** A shape keeps its own colour; one without takes the variant's, black for "brand". */
export function iconShapeColor(shape: BrandIconShape, variant: IconVariant): string {
  if (shape.brandColor !== null) return shape.brandColor;
  return variant === "white" ? ICON_WHITE : ICON_BLACK;
}
