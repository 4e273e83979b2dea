// Save points: which previews are kept, and the MIME type of a preview file.
import { PREVIEWS_KEPT } from "./constants";
import type { SavePoint } from "./manifest";

export interface PrunedSavePoints {
  readonly savePoints: SavePoint[];
  /** Preview files no save point refers to any more. */
  readonly removedPreviews: string[];
}

/**
 * Keeps the previews of the newest save points that have one; the older ones lose their
 * `preview` key but stay in the list. Save points without a preview do not count.
 */
export function prunePreviews(
  list: readonly SavePoint[],
  kept: number = PREVIEWS_KEPT,
): PrunedSavePoints {
  const withPreview = list.filter((point) => point.preview !== undefined);
  const pruneCount = withPreview.length - kept;
  if (pruneCount <= 0) return { savePoints: list.slice(), removedPreviews: [] };
  const pruned = new Set(withPreview.slice(0, pruneCount));
  const removedPreviews: string[] = [];
  const savePoints = list.map((point) => {
    if (!pruned.has(point)) return point;
    removedPreviews.push(point.preview!);
    return withoutPreview(point);
  });
  return { savePoints, removedPreviews };
}

export function withoutPreview(point: SavePoint): SavePoint {
  const copy: { -readonly [K in keyof SavePoint]: SavePoint[K] } = { ...point };
  delete copy.preview;
  return copy;
}

/** The text after the last "." of the whole path, "" without one. */
export function extensionOf(path: string): string {
  const dot = path.lastIndexOf(".");
  return dot === -1 ? "" : path.slice(dot + 1);
}

export const PREVIEW_MIME_TYPES: Readonly<Record<string, string>> = {
  webp: "image/webp",
  jpeg: "image/jpeg",
  png: "image/png",
};

export function previewMimeType(path: string): string {
  const extension = extensionOf(path).toLowerCase();
  return Object.hasOwn(PREVIEW_MIME_TYPES, extension)
    ? PREVIEW_MIME_TYPES[extension]!
    : "image/webp";
}
