import type { GalleryEntry } from "../../canvas";
import { galleryEntries } from "../../canvas";
import type { Project } from "../../model";

/** The drag data type of a gallery item; its value is the entry's key. */
export const GALLERY_DRAG_TYPE = "application/x-vantile-galeria";

export function findGalleryEntry(project: Project, key: string): GalleryEntry | undefined {
  return galleryEntries(project).find((entry) => entry.key === key);
}

/** Where the item menu opens: at the pointer, kept inside the window. */
export function itemMenuPosition(
  pointer: { x: number; y: number },
  windowSize: { width: number; height: number },
): { x: number; y: number } {
  return {
    x: Math.min(pointer.x, windowSize.width - 248 - 8),
    y: Math.min(pointer.y, windowSize.height - 72),
  };
}
