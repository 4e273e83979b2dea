// Turning a chosen search result into a cover asset, a release and a colour style.
import { newId, type Asset, type Release } from "../model";
import type { CoverImportPort, CoverPixels } from "../project";
import { COVER_REQUEST_SIDE, cappedArtworkUrl } from "./artwork";
import { styleFromPalette, type CoverStyle } from "./coverStyle";
import { extractPalette } from "./palette";
import type { SearchResult } from "./searchTypes";

export interface CoverImport {
  readonly release: Release;
  readonly asset: Asset;
  /** The downloaded file, unchanged. */
  readonly bytes: Uint8Array;
  readonly image: CoverPixels;
  readonly style: CoverStyle;
}

export interface CoverImportOptions {
  signal?: AbortSignal;
  /**
   * Called with the asset's id and the downloaded bytes before they are decoded, so that the
   * caller can store them while the decoding runs. The decoding waits for the promise it answers,
   * if any.
   */
  onDownloaded?: (assetId: string, bytes: Uint8Array) => void | Promise<unknown>;
}

/** Downloads and decodes the cover and derives its style; stores nothing. */
export async function importCover(
  port: CoverImportPort,
  result: SearchResult,
  options: CoverImportOptions = {},
): Promise<CoverImport> {
  const url = cappedArtworkUrl(result, COVER_REQUEST_SIDE);
  if (url === null) throw new Error(`"${result.title}" no tiene portada disponible`);
  const id = newId();
  const bytes = await port.fetchBytes(url, options.signal);
  await options.onDownloaded?.(id, bytes);
  const image = port.decodeImage(bytes);
  if (!image) throw new Error("La portada descargada no se pudo decodificar");
  let style: CoverStyle;
  try {
    style = styleFromPalette(extractPalette(image.pixels));
  } catch (error) {
    // The decoded image would otherwise leak: nobody else holds it yet.
    image.handle.delete();
    throw error;
  }
  const asset: Asset = {
    id,
    path: `assets/portada-${result.providerId}.jpg`,
    mimeType: "image/jpeg",
    width: image.width,
    height: image.height,
    byteSize: bytes.length,
    source: { kind: "cover", provider: result.provider, remoteUrl: url },
  };
  const release: Release = {
    provider: result.provider === "itunes" ? "appleMusic" : "manual",
    providerId: result.providerId,
    title: result.title,
    artist: result.artist,
    albumName: result.album,
    releaseDate: result.releaseDate,
    coverAssetId: asset.id,
    links: result.externalUrl === null ? {} : { [result.provider]: result.externalUrl },
  };
  return { release, asset, bytes, image, style };
}
