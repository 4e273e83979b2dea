import { normalizeHexColor } from "./color";
import { formatNumber as n } from "./numbers";
import type { SvgElement } from "./svgElements";
import { readSvgElements } from "./svgElements";

export interface ShapeData {
  d: string;
  color: string;
  evenOdd: boolean;
}

// Anything else would change how the graphic looks and must not pass silently.
const KNOWN_ATTRS = new Set(["fill", "d", "cx", "cy", "r", "rx", "ry", "xmlns", "viewBox"]);
const SVG_DEFAULT_FILL = "#000000";

function num(el: SvgElement, name: string, file: string): number {
  const v = Number(el.attrs[name]);
  if (el.attrs[name] === undefined || !Number.isFinite(v)) {
    throw new Error(`${file}: <${el.name}> has no usable ${name}`);
  }
  return v;
}

/** A full ellipse as two half-arcs, starting at its left end. */
export function ellipsePath(cx: number, cy: number, rx: number, ry: number): string {
  return `M${n(cx - rx)} ${n(cy)}a${n(rx)} ${n(ry)} 0 1 0 ${n(2 * rx)} 0a${n(rx)} ${n(ry)} 0 1 0 ${n(-2 * rx)} 0Z`;
}

function pathDataOf(el: SvgElement, file: string): string {
  switch (el.name) {
    case "path": {
      const d = el.attrs.d?.trim();
      if (!d) throw new Error(`${file}: <path> without path data`);
      return d;
    }
    case "circle": {
      const r = num(el, "r", file);
      return ellipsePath(num(el, "cx", file), num(el, "cy", file), r, r);
    }
    case "ellipse":
      return ellipsePath(
        num(el, "cx", file),
        num(el, "cy", file),
        num(el, "rx", file),
        num(el, "ry", file),
      );
    default:
      throw new Error(`${file}: unsupported element <${el.name}>`);
  }
}

/** Every filled element of a 36 × 36 Twemoji graphic, in document order. */
export function twemojiShapes(svg: string, file: string): ShapeData[] {
  const elements = readSvgElements(svg, file);
  const root = elements[0];
  if (root?.name !== "svg" || root.attrs.viewBox !== "0 0 36 36") {
    throw new Error(`${file}: expected an <svg> with the view box 0 0 36 36`);
  }
  const shapes: ShapeData[] = [];
  for (const el of elements.slice(1)) {
    for (const attr of Object.keys({ ...el.inherited, ...el.attrs })) {
      if (!KNOWN_ATTRS.has(attr)) throw new Error(`${file}: unsupported attribute ${attr}`);
    }
    if (el.name === "g") continue;
    const fill = el.attrs.fill ?? el.inherited.fill ?? SVG_DEFAULT_FILL;
    if (fill === "none") continue;
    shapes.push({ d: pathDataOf(el, file), color: normalizeHexColor(fill, file), evenOdd: false });
  }
  return shapes;
}
