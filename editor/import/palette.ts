// A small palette from a cover's pixels: a coarse histogram of about 20,000 samples, merged.
import { colorDistance, relativeLuminance, saturationOf, type RgbColor } from "./colors";

export interface Swatch {
  readonly color: RgbColor;
  /** Share of the counted samples, 0 to 1. */
  readonly population: number;
  readonly saturation: number;
  readonly luminance: number;
}

export interface CoverPalette {
  /** At most six, most populous bin first. */
  readonly swatches: readonly Swatch[];
  readonly vibrant: Swatch;
  readonly dark: Swatch;
}

export const PALETTE_SETTINGS = Object.freeze({
  bitsPerChannel: 5,
  maxSwatches: 6,
  minAlpha: 200,
  sampleTarget: 20_000,
  mergeDistance: 40,
  vibrantPopulation: 0.03,
  vibrantSaturation: 0.25,
});

const SHIFT = 8 - PALETTE_SETTINGS.bitsPerChannel;
const BINS = 1 << (3 * PALETTE_SETTINGS.bitsPerChannel);

interface Bin {
  color: RgbColor;
  count: number;
}

/** Mean colour per occupied bin, most samples first (ties in order of first sampling). */
function histogram(pixels: Uint8Array, n: number): { bins: Bin[]; counted: number } {
  const step = Math.max(1, Math.floor(n / PALETTE_SETTINGS.sampleTarget));
  const count = new Uint32Array(BINS);
  const sums = new Float64Array(BINS * 3);
  const firstMet: number[] = [];
  let counted = 0;
  for (let p = 0; p < n; p += step) {
    const i = p * 4;
    if (pixels[i + 3]! < PALETTE_SETTINGS.minAlpha) continue;
    const r = pixels[i]!;
    const g = pixels[i + 1]!;
    const b = pixels[i + 2]!;
    const key = ((r >> SHIFT) << 10) | ((g >> SHIFT) << 5) | (b >> SHIFT);
    if (count[key] === 0) firstMet.push(key);
    count[key]!++;
    sums[key * 3] += r;
    sums[key * 3 + 1] += g;
    sums[key * 3 + 2] += b;
    counted++;
  }
  const bins = firstMet.map((key) => {
    const c = count[key]!;
    return {
      color: { r: sums[key * 3]! / c, g: sums[key * 3 + 1]! / c, b: sums[key * 3 + 2]! / c },
      count: c,
    };
  });
  bins.sort((a, b) => b.count - a.count);
  return { bins, counted };
}

/** Bins join the first earlier swatch closer than the merge distance; stops at six swatches. */
export function mergeSwatches(bins: readonly Bin[]): Bin[] {
  const swatches: Bin[] = [];
  for (const bin of bins) {
    const near = swatches.find(
      (s) => colorDistance(s.color, bin.color) < PALETTE_SETTINGS.mergeDistance,
    );
    if (near) {
      near.count += bin.count;
      continue;
    }
    swatches.push({ color: bin.color, count: bin.count });
    if (swatches.length === PALETTE_SETTINGS.maxSwatches) break;
  }
  return swatches;
}

export function pickVibrant(swatches: readonly Swatch[]): Swatch {
  let best: Swatch | null = null;
  for (const s of swatches) {
    if (s.population < PALETTE_SETTINGS.vibrantPopulation) continue;
    if (s.saturation <= PALETTE_SETTINGS.vibrantSaturation) continue;
    if (!best || s.saturation * s.population > best.saturation * best.population) best = s;
  }
  return best ?? swatches[0]!;
}

function pickDark(swatches: readonly Swatch[]): Swatch {
  return swatches.reduce((darkest, s) => (s.luminance < darkest.luminance ? s : darkest));
}

/** Pixels are 8-bit RGBA, row by row, not premultiplied. */
export function extractPalette(pixels: Uint8Array): CoverPalette {
  const n = Math.floor(pixels.length / 4);
  if (n === 0) throw new Error("La imagen no tiene píxeles");
  const { bins, counted } = histogram(pixels, n);
  if (counted === 0) throw new Error("La imagen es totalmente transparente");
  const swatches = mergeSwatches(bins).map((s): Swatch => ({
    color: s.color,
    population: s.count / counted,
    saturation: saturationOf(s.color),
    luminance: relativeLuminance(s.color),
  }));
  return { swatches, vibrant: pickVibrant(swatches), dark: pickDark(swatches) };
}
