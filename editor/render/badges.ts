import type {
  Box,
  ElementPlacement,
  PlatformBadgesElement,
  PlatformId,
  TextFormat,
} from "../model";
import { PLATFORM_LABELS } from "../model";
import type { BrandIcon, BrandIconFile, RasterBrandIcon } from "../catalog";
import { iconImageKey, iconShapeColor, iconVariantFor, PLATFORM_ICONS } from "../catalog";
import type { AnimationTransform } from "./animation";
import { autoFitText } from "./autoFit";
import { NAMED_ICON_SHARE, badgeGrid, badgeGridSize } from "./badgeGrid";
import { fitImage } from "./fitImage";
import { resolveFill, solidPaint } from "./gradient";
import type { Painter, PathPaint } from "./painter";
import { fitViewBox } from "./stickers";
import { textRunFor } from "./textRun";

// Project files are read without checking platform ids, so look up own keys only: an unknown
// id, or one such as "constructor", must not reach the prototype.
function iconOf(platform: PlatformId): BrandIcon | undefined {
  return Object.hasOwn(PLATFORM_ICONS, platform) ? PLATFORM_ICONS[platform] : undefined;
}

function labelOf(platform: PlatformId): string | undefined {
  return Object.hasOwn(PLATFORM_LABELS, platform) ? PLATFORM_LABELS[platform] : undefined;
}

/** A plain fill without stroke or blur, as brand icons are drawn. */
export function solidPathPaint(color: string, evenOdd: boolean): PathPaint {
  return { color, evenOdd, strokeWidth: 0, blur: 0 };
}

/** The colours a platform allows its logo to be recoloured to; empty for most. */
export function platformPalette(platform: PlatformId): readonly string[] {
  const icon = iconOf(platform);
  return icon?.kind === "raster" ? (icon.palette ?? []) : [];
}

/** Names of platforms without a logo: white on "white" icons, black otherwise. */
export function variantTextColor(variant: PlatformBadgesElement["iconVariant"]): string {
  return variant === "white" ? "#ffffff" : "#000000";
}

/** The style of a platform name drawn in place of a missing logo; its size is 0.3 of the cell. */
export function badgeLabelStyle(element: PlatformBadgesElement): TextFormat {
  return {
    fontFamily: element.labelStyle?.fontFamily ?? "Inter",
    fontWeight: element.labelStyle?.fontWeight ?? 700,
    italic: false,
    fontSize: 0.3,
    autoFit: true,
    letterSpacing: 0,
    lineHeight: 1.05,
    align: "center",
    transform: "none",
    paint: { type: "solid", color: variantTextColor(element.iconVariant) },
    stroke: null,
    shadow: null,
  };
}

/** Share of the name strip's height the default name style starts at (auto-fit shrinks it). */
const NAME_SIZE_SHARE = 0.6;
/** Smallest default size, as a fraction of the artboard height, so a flat element still reads. */
const MIN_NAME_SIZE = 0.006;

/**
 * The style names under the icons get when the element has none: the badge label style, sized
 * to the strip of one row of the element's box, and shrunk to fit each name.
 */
export function defaultNameStyle(element: PlatformBadgesElement): TextFormat {
  const { rows } = badgeGridSize(Math.max(1, element.platforms.length), element.layout);
  const strip = ((1 - NAMED_ICON_SHARE) * element.box.height) / rows;
  const fontSize = Math.max(MIN_NAME_SIZE, Math.round(NAME_SIZE_SHARE * strip * 1e4) / 1e4);
  return { ...badgeLabelStyle(element), fontSize };
}

function rasterFile(
  icon: RasterBrandIcon,
  element: PlatformBadgesElement,
): BrandIconFile | undefined {
  const wanted = icon.files[iconVariantFor(icon, element.iconVariant)];
  if (wanted) return wanted;
  for (const variant of icon.variants) {
    const file = icon.files[variant];
    if (file) return file;
  }
  return Object.values(icon.files).find((file) => file !== undefined);
}

/** A raster logo, contained in its square; tinted only to a colour of its own palette. */
export function paintRasterIcon(
  painter: Painter,
  icon: RasterBrandIcon,
  element: PlatformBadgesElement,
  square: Box,
): void {
  const file = rasterFile(icon, element);
  if (!file) return;
  const fitted = fitImage(file.width, file.height, square, "contain");
  const tint = element.iconTint;
  const allowed =
    tint !== null &&
    (icon.palette ?? []).some((color) => color.toLowerCase() === tint.toLowerCase());
  painter.drawImage(iconImageKey(file.file), fitted.dest, {
    source: fitted.source,
    cornerRadius: 0,
    blur: 0,
    grayscale: 0,
    brightness: 1,
    tint: null,
    recolor: allowed ? tint : null,
  });
}

/** The platform's name over the whole cell, always auto-fitted; nothing for an unknown id. */
export function paintPlatformName(
  painter: Painter,
  element: PlatformBadgesElement,
  platform: PlatformId,
  cell: Box,
): void {
  const name = labelOf(platform);
  if (name === undefined) return;
  const style = badgeLabelStyle(element);
  const fill = solidPaint(variantTextColor(element.iconVariant));
  // Sized by the cell: 0.3 of its height, whatever the artboard.
  const run = textRunFor(name, style, { height: cell.height }, 1, fill);
  painter.drawText(cell, autoFitText(painter, run, cell));
}

/** Draws every badge of the element into its local pixel box. */
export function paintBadges(
  element: PlatformBadgesElement,
  box: Box,
  placement: ElementPlacement,
  transform: AnimationTransform,
  painter: Painter,
): void {
  const cells = badgeGrid(box, element.platforms, element.layout, element.gap, element.showNames);
  for (const cell of cells) {
    const icon = iconOf(cell.platform);
    if (icon === undefined) {
      paintPlatformName(painter, element, cell.platform, cell.cell);
    } else if (icon.kind === "vector") {
      const place = fitViewBox(icon.viewBox, cell.icon);
      const variant = iconVariantFor(icon, element.iconVariant);
      for (const shape of icon.shapes) {
        painter.drawPath(
          shape.d,
          place,
          solidPathPaint(iconShapeColor(shape, variant), shape.evenOdd),
        );
      }
    } else {
      paintRasterIcon(painter, icon, element, cell.icon);
    }
    const style = element.labelStyle;
    const name = labelOf(cell.platform);
    if (cell.label !== null && style !== null && name !== undefined) {
      const fill = resolveFill(style.paint, cell.label, transform.gradientPhase);
      const run = textRunFor(name, style, painter, placement.scale, fill);
      painter.drawText(cell.label, style.autoFit ? autoFitText(painter, run, cell.label) : run);
    }
  }
}
