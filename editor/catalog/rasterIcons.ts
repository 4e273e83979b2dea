import bandcampBlack from "../../assets/platforms/bandcamp-black.png?url";
import bandcampWhite from "../../assets/platforms/bandcamp-white.png?url";
import deezer from "../../assets/platforms/deezer.png?url";
import ytmusic from "../../assets/platforms/ytmusic.png?url";
import { SOUNDCLOUD_BLACK_PNG, SOUNDCLOUD_WHITE_PNG } from "./rasterInline.generated";

/** The raster logo files, in the order the graphics runtime loads them. */
export const RASTER_ICON_FILES: readonly string[] = Object.freeze([
  "bandcamp-black.png",
  "bandcamp-white.png",
  "deezer.png",
  "soundcloud-black.png",
  "soundcloud-white.png",
  "ytmusic.png",
]);

/** Where each raster logo's bytes are: embedded files, or inline for the two small ones. */
export const RASTER_ICON_URLS: Readonly<Record<string, string>> = Object.freeze({
  "bandcamp-black.png": bandcampBlack,
  "bandcamp-white.png": bandcampWhite,
  "deezer.png": deezer,
  "soundcloud-black.png": `data:image/png;base64,${SOUNDCLOUD_BLACK_PNG}`,
  "soundcloud-white.png": `data:image/png;base64,${SOUNDCLOUD_WHITE_PNG}`,
  "ytmusic.png": ytmusic,
});

/** The key of a decoded raster logo in the shared image store. */
export function iconImageKey(file: string): string {
  return `@icon/${file}`;
}
