import type { CanvasKit } from "canvaskit-wasm";
import { fitInk } from "./fit";
import { placePathData } from "./pathData";
import { simpleIcon } from "./simpleIcons";
import { GENERATED_HEADER, lit } from "./tsOutput";

interface VectorLogo {
  readonly platform: string;
  readonly slug: string;
  readonly width: number;
  readonly height: number;
  readonly evenOdd: boolean;
}

// Each logo's drawing grid; the 24-unit artwork is scaled, centred, to fill it.
export const VECTOR_LOGOS: readonly VectorLogo[] = [
  { platform: "spotify", slug: "spotify", width: 236.05, height: 225.25, evenOdd: false },
  { platform: "appleMusic", slug: "applemusic", width: 361, height: 361, evenOdd: true },
  { platform: "youtube", slug: "youtube", width: 602.187, height: 515.868, evenOdd: false },
];

/** Platforms with a raster logo, by their simple-icons slug. */
export const RASTER_SLUGS: Readonly<Record<string, string>> = {
  ytmusic: "youtubemusic",
  deezer: "deezer",
  soundcloud: "soundcloud",
  bandcamp: "bandcamp",
};

/** A vector logo's path data on its grid. */
export function vectorLogoPath(ck: CanvasKit, logo: VectorLogo): string {
  const icon = simpleIcon(logo.slug);
  return placePathData(icon.d, fitInk(ck, icon.d, logo.width, logo.height));
}

/** The source of brandShapes.generated.ts. */
export function brandShapesModule(ck: CanvasKit): string {
  const lines = [
    GENERATED_HEADER,
    'import type { BrandIconShape } from "./brandIconTypes";',
    "",
    "// Vector data from simple-icons (CC0); the logos themselves are their owners' marks.",
    `export const BRAND_SHAPES: Readonly<Record<${VECTOR_LOGOS.map((l) => lit(l.platform)).join(" | ")}, readonly BrandIconShape[]>> = {`,
  ];
  for (const logo of VECTOR_LOGOS) {
    const d = vectorLogoPath(ck, logo);
    lines.push(
      `  ${logo.platform}: [{ d: ${lit(d)}, brandColor: null, evenOdd: ${logo.evenOdd} }],`,
    );
  }
  lines.push("};", "");
  const sources = [
    ...VECTOR_LOGOS.map((l) => [l.platform, l.slug] as const),
    ...Object.entries(RASTER_SLUGS),
  ];
  lines.push(
    `export const BRAND_SOURCES: Readonly<Record<${sources.map(([p]) => lit(p)).join(" | ")}, string>> = {`,
  );
  for (const [platform, slug] of sources) {
    lines.push(`  ${platform}: ${lit(simpleIcon(slug).provenance)},`);
  }
  lines.push("};", "");
  return lines.join("\n");
}
