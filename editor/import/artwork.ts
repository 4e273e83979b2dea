// Cover addresses: the size templates of the two catalogues and the sides they can give.
import type { MusicCatalogue } from "../model";
import type { SearchResult } from "./searchTypes";

/** The largest side each catalogue serves. */
export const ARTWORK_CAPS: Readonly<Record<MusicCatalogue, number>> = Object.freeze({
  itunes: 3000,
  deezer: 1000,
});

/** Side asked for an imported cover (capped per catalogue). */
export const COVER_REQUEST_SIDE = 3000;

const SIZE = "{size}";

/** "…/100x100bb.jpg" → "…/{size}x{size}bb.jpg"; null when the address has no such ending. */
export function itunesArtworkTemplate(url: string): string | null {
  const match = /\/\d+x\d+bb\.(jpg|png)$/i.exec(url);
  if (!match) return null;
  return `${url.slice(0, match.index)}/${SIZE}x${SIZE}bb.${match[1]}`;
}

/**
 * The first "/<w>x<h>-" piece becomes "/{size}x{size}-"; null without one, or when the image id
 * before it is empty ("…/cover//1000x1000-…"), which is how Deezer writes a release without
 * artwork.
 */
export function deezerArtworkTemplate(url: string): string | null {
  const match = /\/\d+x\d+-/.exec(url);
  if (!match || match.index === 0 || url[match.index - 1] === "/") return null;
  return `${url.slice(0, match.index)}/${SIZE}x${SIZE}-${url.slice(match.index + match[0].length)}`;
}

/** The cover address for a square of `side` pixels, or null without artwork. */
export function artworkUrl(result: SearchResult, side: number): string | null {
  if (result.artworkTemplate === null) return null;
  return result.artworkTemplate.replaceAll(SIZE, String(Math.round(side)));
}

/** `artworkUrl` with the side limited to what the result's catalogue serves. */
export function cappedArtworkUrl(result: SearchResult, side: number): string | null {
  return artworkUrl(result, Math.min(side, ARTWORK_CAPS[result.provider]));
}
