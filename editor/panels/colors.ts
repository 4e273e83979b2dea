// Colour texts as the panels read and write them.

/** "#" and six hexadecimal digits, optionally two more for the alpha. */
export const COLOR_TEXT_PATTERN = /^#[0-9a-fA-F]{6}(?:[0-9a-fA-F]{2})?$/;

/** The opacity in a colour's last two digits, or 1 for a six-digit colour. */
export function alphaOf(color: string): number {
  if (color.length !== 9) return 1;
  const n = parseInt(color.slice(7), 16);
  return Number.isFinite(n) ? n / 255 : 1;
}

/** The six-digit colour with the opacity as two more digits; none when fully opaque. */
export function withAlpha(color: string, opacity: number): string {
  const clamped = Number.isFinite(opacity) ? Math.min(1, Math.max(0, opacity)) : 1;
  const n = Math.round(clamped * 255);
  return n === 255 ? color : color + n.toString(16).padStart(2, "0");
}

/** The "#rrggbb" part of a colour, as a colour picker takes it. */
export function sixDigits(color: string): string {
  return color.slice(0, 7);
}
