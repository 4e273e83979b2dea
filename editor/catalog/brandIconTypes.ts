import type { IconVariant } from "../model";

export interface BrandIconShape {
  readonly d: string;
  /** The shape's own colour, or null to take the variant's black or white. */
  readonly brandColor: string | null;
  readonly evenOdd: boolean;
}

export interface VectorBrandIcon {
  readonly kind: "vector";
  readonly viewBox: { readonly width: number; readonly height: number };
  readonly source: string;
  /** The first is the fallback for a variant the icon does not offer. */
  readonly variants: readonly IconVariant[];
  readonly shapes: readonly BrandIconShape[];
}

export interface BrandIconFile {
  readonly file: string;
  readonly width: number;
  readonly height: number;
}

export interface RasterBrandIcon {
  readonly kind: "raster";
  readonly files: Readonly<Partial<Record<IconVariant, BrandIconFile>>>;
  readonly variants: readonly IconVariant[];
  /** Colours in which the platform allows its logo to be recoloured. */
  readonly palette?: readonly string[];
  readonly source: string;
}

export type BrandIcon = VectorBrandIcon | RasterBrandIcon;
