/** Alpha below this is transparent; at and above it the pixel is opaque. */
export const OPAQUE_ALPHA = 128;
const KEYS = 32768;

/** The 15-bit key of a colour: the top 5 bits of each channel, red highest. */
export function colorKey(r: number, g: number, b: number): number {
  return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

export interface ColorHistogram {
  /** Occupied keys, ascending. */
  keys: Uint16Array;
  count: Float64Array;
  sumR: Float64Array;
  sumG: Float64Array;
  sumB: Float64Array;
}

export interface ColorBox {
  start: number;
  end: number;
  pixels: number;
  /** Spread of the keys' 5-bit red, green and blue values. */
  ranges: [number, number, number];
}

/** Palette bytes: red, green, blue per entry. */
export type Palette = Uint8Array;

export function colorHistogram(pixels: Uint8Array): ColorHistogram {
  const count = new Float64Array(KEYS);
  const sumR = new Float64Array(KEYS);
  const sumG = new Float64Array(KEYS);
  const sumB = new Float64Array(KEYS);
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i + 3] < OPAQUE_ALPHA) continue;
    const r = pixels[i];
    const g = pixels[i + 1];
    const b = pixels[i + 2];
    const key = colorKey(r, g, b);
    count[key]++;
    sumR[key] += r;
    sumG[key] += g;
    sumB[key] += b;
  }
  let occupied = 0;
  for (let k = 0; k < KEYS; k++) if (count[k] > 0) occupied++;
  const keys = new Uint16Array(occupied);
  for (let k = 0, j = 0; k < KEYS; k++) if (count[k] > 0) keys[j++] = k;
  return { keys, count, sumR, sumG, sumB };
}

const channelOf = (key: number, axis: number) => (key >> (10 - 5 * axis)) & 31;

function makeBox(h: ColorHistogram, start: number, end: number): ColorBox {
  let pixels = 0;
  const lo = [31, 31, 31];
  const hi = [0, 0, 0];
  for (let i = start; i < end; i++) {
    const key = h.keys[i];
    pixels += h.count[key];
    for (let axis = 0; axis < 3; axis++) {
      const v = channelOf(key, axis);
      if (v < lo[axis]) lo[axis] = v;
      if (v > hi[axis]) hi[axis] = v;
    }
  }
  return { start, end, pixels, ranges: [hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]] };
}

/** Stable sort of keys[start, end) by one channel's 5-bit value (a counting sort). */
function sortByChannel(keys: Uint16Array, start: number, end: number, axis: number): void {
  const buckets = new Uint32Array(33);
  for (let i = start; i < end; i++) buckets[channelOf(keys[i], axis) + 1]++;
  for (let v = 1; v < 33; v++) buckets[v] += buckets[v - 1];
  const sorted = new Uint16Array(end - start);
  for (let i = start; i < end; i++) sorted[buckets[channelOf(keys[i], axis)]++] = keys[i];
  keys.set(sorted, start);
}

/** At most `k` colours for a frame's opaque pixels, by median cut over 15-bit keys. */
export function medianCut(pixels: Uint8Array, k: number): Palette {
  const h = colorHistogram(pixels);
  const boxes: ColorBox[] = [makeBox(h, 0, h.keys.length)];
  while (boxes.length < k) {
    let chosen = -1;
    for (let i = 0; i < boxes.length; i++) {
      const box = boxes[i];
      if (box.end - box.start < 2) continue;
      if (chosen < 0 || box.pixels > boxes[chosen].pixels) chosen = i;
    }
    if (chosen < 0) break;
    const box = boxes[chosen];
    const [rr, rg, rb] = box.ranges;
    const axis = rr >= rg && rr >= rb ? 0 : rg >= rb ? 1 : 2;
    sortByChannel(h.keys, box.start, box.end, axis);
    const half = box.pixels / 2;
    let split = box.start + 1;
    let sum = 0;
    for (let i = box.start; i < box.end - 1; i++) {
      sum += h.count[h.keys[i]];
      if (sum >= half) {
        split = i + 1;
        break;
      }
    }
    boxes[chosen] = makeBox(h, box.start, split);
    boxes.push(makeBox(h, split, box.end));
  }
  const palette = new Uint8Array(boxes.length * 3);
  boxes.forEach((box, i) => {
    let r = 0;
    let g = 0;
    let b = 0;
    for (let j = box.start; j < box.end; j++) {
      const key = h.keys[j];
      r += h.sumR[key];
      g += h.sumG[key];
      b += h.sumB[key];
    }
    palette[i * 3] = Math.round(r / box.pixels);
    palette[i * 3 + 1] = Math.round(g / box.pixels);
    palette[i * 3 + 2] = Math.round(b / box.pixels);
  });
  return palette;
}

/**
 * Distinct 24-bit colours of the opaque pixels of `frames`, in order of first appearance;
 * null as soon as there are more than `budget`.
 */
export function exactColors(frames: readonly Uint8Array[], budget: number): number[] | null {
  const seen = new Uint8Array(1 << 21); // one bit per 24-bit colour
  const colors: number[] = [];
  for (const pixels of frames) {
    let last = -1;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i + 3] < OPAQUE_ALPHA) continue;
      const color = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      if (color === last) continue; // runs of one colour are the common case
      last = color;
      const bit = 1 << (color & 7);
      const byte = color >> 3;
      if (seen[byte] & bit) continue;
      seen[byte] |= bit;
      if (colors.length === budget) return null;
      colors.push(color);
    }
  }
  return colors;
}

export function paletteOf(colors: readonly number[]): Palette {
  if (colors.length === 0) return new Uint8Array(3); // one black entry
  const palette = new Uint8Array(colors.length * 3);
  colors.forEach((c, i) => {
    palette[i * 3] = c >> 16;
    palette[i * 3 + 1] = (c >> 8) & 0xff;
    palette[i * 3 + 2] = c & 0xff;
  });
  return palette;
}

/** A frame's own palette: its exact colours when at most `k`, else the median cut's. */
export function framePalette(pixels: Uint8Array, budget: number): Palette {
  const k = Math.min(256, Math.max(1, budget));
  const colors = exactColors([pixels], k);
  return colors ? paletteOf(colors) : medianCut(pixels, k);
}

export type NearestColor = (r: number, g: number, b: number) => number;

/**
 * Nearest palette index of a colour: exact colours by their lowest index, otherwise the first
 * answer found for the colour's 15-bit key, searched once per key.
 */
export function nearestColorLookup(palette: Palette): NearestColor {
  const n = palette.length / 3;
  // Exact matches: palette entries chained by their 15-bit key, lowest index first.
  const head = new Int16Array(KEYS).fill(-1);
  const chain = new Int16Array(n).fill(-1);
  const rgb = new Int32Array(n);
  for (let i = n - 1; i >= 0; i--) {
    const r = palette[i * 3];
    const g = palette[i * 3 + 1];
    const b = palette[i * 3 + 2];
    rgb[i] = (r << 16) | (g << 8) | b;
    const key = colorKey(r, g, b);
    chain[i] = head[key];
    head[key] = i;
  }
  let cache: Int16Array | null = null;
  return (r, g, b) => {
    const key = colorKey(r, g, b);
    const color = (r << 16) | (g << 8) | b;
    for (let i = head[key]; i >= 0; i = chain[i]) if (rgb[i] === color) return i;
    if (cache === null) cache = new Int16Array(KEYS).fill(-1);
    const cached = cache[key];
    if (cached >= 0) return cached;
    let best = 0;
    let bestDistance = Infinity;
    for (let i = 0; i < n; i++) {
      const dr = r - palette[i * 3];
      const dg = g - palette[i * 3 + 1];
      const db = b - palette[i * 3 + 2];
      const d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
        if (d === 0) break;
      }
    }
    cache[key] = best;
    return best;
  };
}
