import { UNTITLED_NAME } from "../model";
import type { ExportPlan } from "./plan";

const MAX_NAME_UNITS = 80;

/** Cuts to `max` UTF-16 units without leaving half of a surrogate pair at the end. */
function cutUnits(text: string, max: number): string {
  if (text.length <= max) return text;
  const code = text.charCodeAt(max - 1);
  const end = code >= 0xd800 && code <= 0xdbff ? max - 1 : max;
  return text.slice(0, end);
}

/** The file name of an export: the project's name made safe, then the suffix and extension. */
export function exportFileName(
  name: string | null,
  suffix: string | null,
  extension: string,
): string {
  let base = (name ?? UNTITLED_NAME)
    .replace(/[/\\:*?"<>|]/g, "-")
    .replace(/\s+/gu, " ")
    .trim();
  base = cutUnits(base, MAX_NAME_UNITS);
  if (!/[\p{L}\p{N}]/u.test(base)) base = UNTITLED_NAME;
  return `${base}${suffix ? ` ${suffix}` : ""}.${extension}`;
}

export function sizeSuffix(plan: Pick<ExportPlan, "width" | "height">): string {
  return `${plan.width}x${plan.height}`;
}

/** The last two segments of a path, joined with "/". */
export function exportPathLabel(path: string): string {
  return path
    .split(/[/\\]/)
    .filter((s) => s.length > 0)
    .slice(-2)
    .join("/");
}

/** "<name> (<n>).<ext>": the n-th alternative when the folder already holds `fileName`. */
export function numberedFileName(fileName: string, n: number): string {
  const dot = fileName.lastIndexOf(".");
  if (dot <= 0) return `${fileName} (${n})`;
  return `${fileName.slice(0, dot)} (${n})${fileName.slice(dot)}`;
}
