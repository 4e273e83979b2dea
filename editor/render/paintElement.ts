import type {
  Box,
  Element,
  ElementPlacement,
  ImageElement,
  Project,
  ShapeElement,
  StickerElement,
  TextElement,
} from "../model";
import { toPixelRect } from "../model";
import { findSticker } from "../catalog";
import type { AnimationTransform } from "./animation";
import { animationAt } from "./animation";
import { autoFitText } from "./autoFit";
import { paintBadges } from "./badges";
import { fitImage } from "./fitImage";
import { resolveFill } from "./gradient";
import type { Painter } from "./painter";
import { stickerLayers } from "./stickers";
import { textRunFor } from "./textRun";

/** The grey rounded square drawn for a sticker the catalogue does not hold. */
export const MISSING_STICKER_COLOR = "#8a8a8a";

function paintText(
  painter: Painter,
  element: TextElement,
  local: Box,
  placement: ElementPlacement,
  transform: AnimationTransform,
): void {
  const style = element.style;
  // The gradient spans the whole text box, not the letters.
  const fill = resolveFill(style.paint, local, transform.gradientPhase);
  const run = textRunFor(element.text, style, painter, placement.scale, fill);
  painter.drawText(local, style.autoFit ? autoFitText(painter, run, local) : run);
}

function paintImage(project: Project, painter: Painter, element: ImageElement, local: Box): void {
  if (!Object.hasOwn(project.assets, element.assetId)) return;
  const asset = project.assets[element.assetId];
  // An image element always covers its box, cropped evenly.
  const fitted = fitImage(asset.width, asset.height, local, "cover");
  const s = Math.min(local.width, local.height);
  const effects = element.effects;
  painter.drawImage(asset.id, fitted.dest, {
    source: fitted.source,
    cornerRadius: element.cornerRadius * s,
    blur: effects.blur * s,
    grayscale: effects.grayscale,
    brightness: effects.brightness,
    tint: effects.tint,
    recolor: null,
  });
}

function paintShape(
  painter: Painter,
  element: ShapeElement,
  local: Box,
  k: number,
  transform: AnimationTransform,
): void {
  const { fill, stroke } = element;
  switch (element.shape) {
    case "line":
      // A line has no fill; without a stroke it draws nothing.
      if (stroke) {
        const y = local.height / 2;
        painter.drawLine({ x: 0, y }, { x: local.width, y }, stroke.color, stroke.width * k);
      }
      return;
    case "rect": {
      const r = element.cornerRadius * Math.min(local.width, local.height);
      if (fill) painter.drawRect(local, resolveFill(fill, local, transform.gradientPhase), r);
      if (stroke) painter.drawStroke(local, stroke.color, stroke.width * k, r, false);
      return;
    }
    case "ellipse":
      if (fill) painter.drawEllipse(local, resolveFill(fill, local, transform.gradientPhase));
      if (stroke) painter.drawStroke(local, stroke.color, stroke.width * k, 0, true);
      return;
    default:
      return;
  }
}

/** A square of the shorter side, centred, outlined at 2 % (at least 1 px), corners at 12 %. */
export function paintMissingSticker(painter: Painter, local: Box): void {
  const q = Math.min(local.width, local.height);
  const square = { x: (local.width - q) / 2, y: (local.height - q) / 2, width: q, height: q };
  painter.drawStroke(square, MISSING_STICKER_COLOR, Math.max(1, 0.02 * q), 0.12 * q, false);
}

function paintSticker(painter: Painter, element: StickerElement, local: Box, k: number): void {
  const sticker = findSticker(element.stockId);
  if (!sticker) {
    paintMissingSticker(painter, local);
    return;
  }
  for (const layer of stickerLayers(element, sticker, local, k)) {
    // The alpha applies to the layer as a whole, so its shapes do not darken each other.
    if (layer.layerAlpha !== null) painter.pushOpacity(layer.layerAlpha);
    for (let i = 0; i < sticker.shapes.length; i++) {
      painter.drawPath(sticker.shapes[i].d, layer.placement, layer.paints[i]);
    }
    if (layer.layerAlpha !== null) painter.popOpacity();
  }
}

function paintContent(
  project: Project,
  painter: Painter,
  element: Element,
  local: Box,
  placement: ElementPlacement,
  transform: AnimationTransform,
): void {
  // Pixels per artboard height on this format.
  const k = painter.height * placement.scale;
  switch (element.type) {
    case "text":
      return paintText(painter, element, local, placement, transform);
    case "image":
      return paintImage(project, painter, element, local);
    case "shape":
      return paintShape(painter, element, local, k, transform);
    case "sticker":
      return paintSticker(painter, element, local, k);
    case "platformBadges":
      return paintBadges(element, local, placement, transform, painter);
    case "group":
      return;
    default:
      return unreachable(element);
  }
}

/**
 * Paints one element at its placement and instant: moved, turned and scaled about the centre of
 * its box, and faded as one picture when its effective alpha is below 1.
 */
export function paintElement(
  project: Project,
  painter: Painter,
  element: Element,
  placement: ElementPlacement,
  timeMs: number,
): void {
  // A group is never drawn: its members are painted at their own places.
  if (element.type === "group" || !placement.visible || !(element.opacity > 0)) return;
  const box = toPixelRect(placement.box, painter.width, painter.height);
  if (!(box.width > 0) || !(box.height > 0)) return;
  const a = animationAt(element.animation, timeMs);
  const alpha = element.opacity * a.alpha;
  if (!(alpha > 0)) return;
  painter.save();
  painter.translate(
    box.x + box.width / 2 + a.offsetX * box.width,
    box.y + box.height / 2 + a.offsetY * box.height,
  );
  painter.rotate(element.rotation + a.rotation);
  painter.scale(a.scale, a.scale);
  painter.translate(-box.width / 2, -box.height / 2);
  const faded = alpha < 1;
  if (faded) painter.pushOpacity(alpha);
  try {
    paintContent(
      project,
      painter,
      element,
      { x: 0, y: 0, width: box.width, height: box.height },
      placement,
      a,
    );
  } finally {
    // Keeps the painter's stack balanced even if drawing fails.
    if (faded) painter.popOpacity();
    painter.restore();
  }
}

/** A kind this switch does not know fails to compile rather than draw nothing. */
function unreachable(element: never): void {
  void element;
}
