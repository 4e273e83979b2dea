// Small pure functions of the session controller.
import {
  primaryArtboard,
  type AspectPreset,
  type CreateProjectOptions,
  type Project,
} from "../../model";
import { formatClockTime } from "../messages/format";
import type { CoverStyle, ImportHelpers } from "./deps";

const MIME_TYPES: Readonly<Record<string, string>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  webp: "image/webp",
  gif: "image/gif",
};

export function mimeTypeForPath(path: string): string {
  const dot = path.lastIndexOf(".");
  const ext = dot < 0 ? "" : path.slice(dot + 1).toLowerCase();
  return Object.hasOwn(MIME_TYPES, ext) ? MIME_TYPES[ext]! : "application/octet-stream";
}

/** The text after the last "/" or "\". */
export function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}

/** The file name when it reads as one a person gave; "Imagen" for generated names. */
export function imageNameFromPath(path: string): string {
  const name = fileNameOf(path);
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : "";
  const ext = dot > 0 ? name.slice(dot + 1) : "";
  const generated = /^[0-9a-fA-F-]{16,}$/.test(stem) || /^[0-9]+$/.test(stem);
  return /^[A-Za-z0-9]{1,5}$/.test(ext) && !generated ? name : "Imagen";
}

export function defaultSavePointLabel(at: Date = new Date()): string {
  return `Guardado ${formatClockTime(at)}`;
}

/** A square preset always gives a vertical project. */
export function presetOptions(preset?: AspectPreset): CreateProjectOptions {
  if (!preset) return {};
  return { ratio: preset.ratio, orientation: preset.square ? "vertical" : preset.orientation };
}

const FALLBACK_COLOR = "#101014";

/** A card style read from the primary artboard's background, for a project without a cover style. */
export function styleFromBackground(
  project: Project,
  colors: Pick<ImportHelpers, "hexToRgb" | "rgbToHex" | "readableTextColor" | "mixRgb">,
): CoverStyle {
  const background = primaryArtboard(project).background;
  let color = FALLBACK_COLOR;
  if (background.type === "solid") color = background.color;
  else if (background.type === "gradient")
    color = background.gradient.stops[0]?.color ?? FALLBACK_COLOR;
  const base = colors.hexToRgb(color);
  const textColor = colors.readableTextColor(base);
  const mutedTextColor = colors.rgbToHex(colors.mixRgb(colors.hexToRgb(textColor), base, 0.4));
  return { background, textColor, mutedTextColor };
}
