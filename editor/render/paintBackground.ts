import type { Artboard, Project } from "../model";
import { animationAt } from "./animation";
import { fitImage } from "./fitImage";
import { resolveBackgroundPaint } from "./gradient";
import type { Painter } from "./painter";

/**
 * Paints an artboard's background over the whole surface. Of a background's animation only the
 * gradient phase counts: backgrounds are never moved, turned, scaled or faded.
 */
export function paintBackground(
  project: Project,
  artboard: Artboard,
  painter: Painter,
  timeMs: number,
): void {
  const background = artboard.background;
  const rect = { x: 0, y: 0, width: painter.width, height: painter.height };
  if (background.type === "image") {
    if (!Object.hasOwn(project.assets, background.assetId)) return;
    const asset = project.assets[background.assetId];
    const fitted = fitImage(asset.width, asset.height, rect, background.fit);
    const effects = background.effects;
    painter.drawImage(asset.id, fitted.dest, {
      source: fitted.source,
      cornerRadius: 0,
      blur: effects.blur * Math.min(painter.width, painter.height),
      grayscale: effects.grayscale,
      brightness: effects.brightness,
      tint: effects.tint,
      recolor: null,
    });
    return;
  }
  // Only a gradient moves; "transparent", and types from foreign files, have no paint.
  const phase =
    background.type === "gradient" ? animationAt(background.animation, timeMs).gradientPhase : 0;
  const paint = resolveBackgroundPaint(background, rect, phase);
  if (paint !== null) painter.drawRect(rect, paint, 0);
}
