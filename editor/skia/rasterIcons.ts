import type { CanvasKit } from "canvaskit-wasm";
import { RASTER_ICON_FILES, RASTER_ICON_URLS, iconImageKey } from "../catalog";
import type { ImageStore } from "../render";
import type { FetchBytes } from "./sources";
import { readResource } from "./sources";

/**
 * Decodes the raster platform icons into the image store under "@icon/<file>", all at once.
 * Answers the files that failed; a missing icon never fails the caller, its badges just draw no
 * picture.
 */
export async function loadRasterIcons(
  ck: CanvasKit,
  images: ImageStore,
  fetchBytes: FetchBytes,
  files: readonly string[] = RASTER_ICON_FILES,
  urls: Readonly<Record<string, string>> = RASTER_ICON_URLS,
): Promise<string[]> {
  const results = await Promise.all(
    files.map(async (file) => {
      const key = iconImageKey(file);
      if (images.has(key)) return null;
      try {
        const url = urls[file];
        if (url === undefined) throw new Error(`Falta la URL del icono ${file}`);
        const bytes = await readResource(url, fetchBytes);
        const image = ck.MakeImageFromEncoded(new Uint8Array(bytes));
        if (image === null) return file;
        images.set(key, image);
        return null;
      } catch {
        return file;
      }
    }),
  );
  return results.filter((file): file is string => file !== null);
}
