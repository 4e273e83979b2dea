import type { CanvasKit } from "canvaskit-wasm";
import { RASTER_SLUGS } from "./brandArt";
import { renderPathPng } from "./raster";
import { simpleIcon } from "./simpleIcons";
import { GENERATED_HEADER } from "./tsOutput";

interface RasterLogo {
  readonly file: string;
  readonly platform: string;
  /** "brand" takes the icon's own colour. */
  readonly color: "brand" | "#000000" | "#ffffff";
  readonly width: number;
  readonly height: number;
}

// Sizes as the platform icon table lists them; badges scale them down.
export const RASTER_LOGOS: readonly RasterLogo[] = [
  { file: "bandcamp-black.png", platform: "bandcamp", color: "#000000", width: 512, height: 512 },
  { file: "bandcamp-white.png", platform: "bandcamp", color: "#ffffff", width: 512, height: 512 },
  { file: "deezer.png", platform: "deezer", color: "brand", width: 240, height: 240 },
  {
    file: "soundcloud-black.png",
    platform: "soundcloud",
    color: "#000000",
    width: 140,
    height: 136,
  },
  {
    file: "soundcloud-white.png",
    platform: "soundcloud",
    color: "#ffffff",
    width: 148,
    height: 142,
  },
  { file: "ytmusic.png", platform: "ytmusic", color: "brand", width: 512, height: 512 },
];

// Small enough to travel inside the script instead of as files.
const INLINE_FILES = new Set(["soundcloud-black.png", "soundcloud-white.png"]);

export function renderRasterLogo(ck: CanvasKit, logo: RasterLogo): Uint8Array {
  const icon = simpleIcon(RASTER_SLUGS[logo.platform]!);
  const color = logo.color === "brand" ? icon.hex : logo.color;
  return renderPathPng(ck, icon.d, color, logo.width, logo.height);
}

/** Repository paths and bytes of the logo files, and the module of the inline ones. */
export function rasterLogoOutputs(ck: CanvasKit): Map<string, string | Uint8Array> {
  const out = new Map<string, string | Uint8Array>();
  const inline: string[] = [GENERATED_HEADER];
  for (const logo of RASTER_LOGOS) {
    const png = renderRasterLogo(ck, logo);
    if (INLINE_FILES.has(logo.file)) {
      const name = logo.file.replace(".png", "").replace("-", "_").toUpperCase() + "_PNG";
      inline.push(`export const ${name} =\n  "${Buffer.from(png).toString("base64")}";\n`);
    } else {
      out.set(`assets/platforms/${logo.file}`, png);
    }
  }
  out.set("editor/catalog/rasterInline.generated.ts", inline.join("\n"));
  return out;
}
