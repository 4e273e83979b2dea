import type { CanvasKit, Path } from "canvaskit-wasm";

/**
 * Parsed SVG path data by fill rule and data, shared by every painter for the whole run. Sticker
 * and brand-icon paths come from fixed catalogues, so entries are never removed; a failed parse is
 * kept as null so unreadable data is not parsed again.
 */
export const pathCache = new Map<string, Path | null>();

export function pathCacheKey(d: string, evenOdd: boolean): string {
  return (evenOdd ? "evenodd:" : "nonzero:") + d;
}

/** The cached path for `d` with the fill rule set, or null when the data does not parse. */
export function cachedPath(ck: CanvasKit, d: string, evenOdd: boolean): Path | null {
  const key = pathCacheKey(d, evenOdd);
  const hit = pathCache.get(key);
  if (hit !== undefined) return hit;
  const path = ck.Path.MakeFromSVGString(d);
  path?.setFillType(evenOdd ? ck.FillType.EvenOdd : ck.FillType.Winding);
  pathCache.set(key, path);
  return path;
}
