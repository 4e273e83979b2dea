import type { Artboard, Project } from "../model";
import { layoutBoxForArtboard } from "../model";
import { paintBackground } from "./paintBackground";
import { paintElement } from "./paintElement";
import type { Painter } from "./painter";

export interface PaintOptions {
  /** Instant inside the animation loop in ms, used as given; 0 when absent. */
  timeMs?: number;
}

/**
 * Paints an artboard over the painter's whole surface (x over its width, y over its height):
 * clear, background, then every element in document order. The artboard need not be one of the
 * project's own. Holds no state between calls.
 */
export function paintArtboard(
  project: Project,
  artboard: Artboard,
  painter: Painter,
  options: PaintOptions = {},
): void {
  const t = options.timeMs ?? 0;
  painter.clear();
  paintBackground(project, artboard, painter, t);
  const elements = project.elements;
  for (let i = 0; i < elements.length; i++) {
    const element = elements[i];
    if (element.type === "group") continue;
    paintElement(project, painter, element, layoutBoxForArtboard(project, artboard, element), t);
  }
}
