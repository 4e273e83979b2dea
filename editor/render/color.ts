export interface Rgba {
  /** Each channel 0 to 1. */
  readonly r: number;
  readonly g: number;
  readonly b: number;
  readonly a: number;
}

const HEX_PAIR = /^[0-9a-fA-F]{2}$/;

/** Reads one pair strictly: parseInt alone would accept "1g" as 1. */
function pair(hex: string, at: number): number | null {
  const text = hex.slice(at, at + 2);
  return HEX_PAIR.test(text) ? parseInt(text, 16) : null;
}

// Documents hold few distinct colours and the painter reads them every frame.
const CACHE_LIMIT = 1024;
const cache = new Map<string, Rgba>();

function readHexColor(color: string): Rgba {
  let hex = color.startsWith("#") ? color.slice(1) : color;
  if (hex.length === 3 || hex.length === 4) {
    let doubled = "";
    for (const ch of hex) doubled += ch + ch;
    hex = doubled;
  }
  const channel = (at: number) => (pair(hex, at) ?? 0) / 255;
  const alpha = hex.length >= 8 ? pair(hex, 6) : null;
  return Object.freeze({
    r: channel(0),
    g: channel(2),
    b: channel(4),
    a: alpha === null ? 1 : alpha / 255,
  });
}

/** "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; an unreadable pair gives 0 (alpha 1). Never throws. */
export function parseHexColor(color: string): Rgba {
  let rgba = cache.get(color);
  if (rgba === undefined) {
    rgba = readHexColor(color);
    if (cache.size >= CACHE_LIMIT) cache.clear();
    cache.set(color, rgba);
  }
  return rgba;
}

export interface SplitColor {
  rgb: string;
  alpha: number;
}

const HEX8 = /^#[0-9a-fA-F]{8}$/;

/** Separates the alpha of an eight-digit colour; any other text keeps alpha 1. */
export function splitAlpha(color: string): SplitColor {
  const text = color.trim();
  if (HEX8.test(text)) return { rgb: text.slice(0, 7), alpha: parseInt(text.slice(7), 16) / 255 };
  return { rgb: text, alpha: 1 };
}
