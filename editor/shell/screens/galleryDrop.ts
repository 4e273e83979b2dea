import { placeLibraryItem, type NewElementOp } from "../../canvas";
import { aspectOf, primaryArtboard, type Project } from "../../model";
import { findGalleryEntry, GALLERY_DRAG_TYPE } from "../../panels";

/**
 * A gallery piece dropped on the canvas, at a point in canvas heights: its element placed again
 * with its own size, centred on the point of the primary artboard.
 */
export function galleryDropOp(
  project: Project,
  data: Pick<DataTransfer, "getData"> | null,
  point: { x: number; y: number },
): NewElementOp | null {
  const key = data?.getData(GALLERY_DRAG_TYPE) ?? "";
  if (!key) return null;
  const entry = findGalleryEntry(project, key);
  if (!entry) return null;
  const primary = primaryArtboard(project);
  const r = aspectOf(primary.ratio, primary.orientation);
  const { width: w, height: h } = entry.element.box;
  return placeLibraryItem(project, entry, {
    ...entry.element.box,
    x: point.x / r - w / 2,
    y: point.y - h / 2,
  });
}
