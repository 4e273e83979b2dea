import type { Artboard, Element, Project } from "../../model";
import { aspectOf, buildElementIndex, primaryArtboard } from "../../model";

/** Long side of a gallery preview in pixels. */
export const GALLERY_PREVIEW_SIZE = 128;
/** Previews of very wide or tall elements are clamped to this aspect either way. */
export const PREVIEW_ASPECT_LIMIT = 2.5;
const FILL = 0.92;

/** An artboard of the element's own aspect, clamped, with the primary artboard's background. */
export function previewArtboard(project: Project, aspect: number): Artboard {
  const clamped = Math.min(PREVIEW_ASPECT_LIMIT, Math.max(1 / PREVIEW_ASPECT_LIMIT, aspect));
  const wide = clamped >= 1;
  return {
    id: "miniatura",
    name: "Miniatura",
    ratio: wide
      ? { a: Math.round(clamped * 1000), b: 1000 }
      : { a: 1000, b: Math.round(clamped * 1000) },
    orientation: wide ? "horizontal" : "vertical",
    background: primaryArtboard(project).background,
    overrides: {},
  };
}

/** A project holding only a plain copy of the element, centred on its preview artboard. */
export function buildPreviewProject(
  project: Project,
  element: Element,
): { project: Project; artboard: Artboard } {
  const primary = primaryArtboard(project);
  const a = aspectOf(primary.ratio, primary.orientation);
  const c = (element.box.width * a) / Math.max(element.box.height, 0.0001);
  const base = previewArtboard(project, c);
  const m = aspectOf(base.ratio, base.orientation);
  let w = (FILL * c) / m;
  let h = FILL;
  if (w > FILL) {
    w = FILL;
    h = (FILL * m) / c;
  }
  const copy = { ...element, rotation: 0, opacity: 1, visible: true } as Element;
  const artboard: Artboard = {
    ...base,
    overrides: { [element.id]: { box: { x: (1 - w) / 2, y: (1 - h) / 2, width: w, height: h } } },
  };
  return {
    project: {
      ...project,
      elements: [copy],
      elementIndex: buildElementIndex([copy]),
      artboards: [primary, artboard],
      primaryArtboardId: primary.id,
    },
    artboard,
  };
}
