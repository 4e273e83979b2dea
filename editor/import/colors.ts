// Colour arithmetic for cover styles. Channels stay real numbers until written as text.

export interface RgbColor {
  readonly r: number;
  readonly g: number;
  readonly b: number;
}

export const WHITE_TEXT = "#ffffff";
export const DARK_TEXT = "#0b0b10";

const WHITE: RgbColor = { r: 255, g: 255, b: 255 };
const DARK: RgbColor = { r: 11, g: 11, b: 16 };

function hexPair(channel: number): string {
  const value = Math.min(255, Math.max(0, Math.round(channel)));
  return value.toString(16).padStart(2, "0");
}

export function rgbToHex(color: RgbColor): string {
  return `#${hexPair(color.r)}${hexPair(color.g)}${hexPair(color.b)}`;
}

/** The pair's leading hexadecimal digits; parseInt alone would also take a sign or a blank. */
function readPair(pair: string): number {
  const digits = /^[0-9a-f]+/i.exec(pair);
  return digits ? parseInt(digits[0], 16) : 0;
}

/** "#abc", "#aabbcc" or "#aabbccdd" (alpha ignored); unreadable pairs give 0. */
export function hexToRgb(text: string): RgbColor {
  let digits = text.replace("#", "");
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join("");
  return {
    r: readPair(digits.slice(0, 2)),
    g: readPair(digits.slice(2, 4)),
    b: readPair(digits.slice(4, 6)),
  };
}

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** WCAG 2 relative luminance, 0 to 1. */
export function relativeLuminance(color: RgbColor): number {
  return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

export function contrastRatio(a: RgbColor, b: RgbColor): number {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/** White unless the near-black reads better; white wins ties. */
export function readableTextColor(background: RgbColor): string {
  return contrastRatio(WHITE, background) >= contrastRatio(DARK, background)
    ? WHITE_TEXT
    : DARK_TEXT;
}

export function saturationOf(color: RgbColor): number {
  const max = Math.max(color.r, color.g, color.b);
  return max === 0 ? 0 : (max - Math.min(color.r, color.g, color.b)) / max;
}

export function mixRgb(a: RgbColor, b: RgbColor, t: number): RgbColor {
  return { r: a.r + (b.r - a.r) * t, g: a.g + (b.g - a.g) * t, b: a.b + (b.b - a.b) * t };
}

/** Toward black by `t`. */
export function darken(color: RgbColor, t: number): RgbColor {
  return { r: color.r * (1 - t), g: color.g * (1 - t), b: color.b * (1 - t) };
}

export function colorDistance(a: RgbColor, b: RgbColor): number {
  return Math.hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}
