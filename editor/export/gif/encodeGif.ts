import { ByteWriter } from "./byteWriter";
import { ditherFrame } from "./dither";
import { lzwEncode } from "./lzw";
import {
  exactColors,
  framePalette,
  nearestColorLookup,
  OPAQUE_ALPHA,
  paletteOf,
  type Palette,
} from "./palette";

export interface AnimationFrame {
  /** RGBA, 8 bits per channel, not premultiplied, rows top to bottom. */
  pixels: Uint8Array;
  delayMs: number;
}

export interface GifEncodeOptions {
  width: number;
  height: number;
  /** 2..256, default 256. */
  maxColors?: number;
  /** Floyd–Steinberg when a frame has its own quantised palette; default true. */
  dither?: boolean;
  /** 0 repeats for ever (the default). */
  loop?: number;
}

export interface GifFramePlan {
  indices: Uint8Array;
  palette: Palette;
  /** Palette entries, plus one when the file has transparency. */
  colorCount: number;
  /** -1 when this frame has no transparent pixel. */
  transparentIndex: number;
  delayCs: number;
}

const MAX_U16 = 65535;

/** Integer part clamped to [lo, hi]; a non-finite value is `lo`. */
function clampInt(value: number, lo: number, hi: number): number {
  if (!Number.isFinite(value)) return lo;
  return Math.min(hi, Math.max(lo, Math.trunc(value)));
}

/** Smallest power of two that is at least 2 and at least `count`. */
export function tableSize(count: number): number {
  let size = 2;
  while (size < count) size *= 2;
  return size;
}

/** k with 2^k = the table size. */
export function tableBits(size: number): number {
  let bits = 1;
  while (1 << bits < size) bits++;
  return bits;
}

/** Hundredths per frame from a running total, so that rounding never builds up. */
export function gifDelays(delaysMs: readonly number[]): number[] {
  let totalMs = 0;
  let given = 0;
  return delaysMs.map((delay) => {
    totalMs += Number.isFinite(delay) && delay > 0 ? delay : 0;
    const cs = Math.min(MAX_U16, Math.max(1, Math.round(totalMs / 10) - given));
    given += cs;
    return cs;
  });
}

function hasTransparentPixel(pixels: Uint8Array): boolean {
  for (let i = 3; i < pixels.length; i += 4) if (pixels[i] < OPAQUE_ALPHA) return true;
  return false;
}

function lookupIndices(pixels: Uint8Array, palette: Palette): Uint8Array {
  const nearest = nearestColorLookup(palette);
  const indices = new Uint8Array(pixels.length / 4);
  let lastColor = -1;
  let lastIndex = 0;
  for (let p = 0, o = 0; p < pixels.length; p += 4, o++) {
    const r = pixels[p];
    const g = pixels[p + 1];
    const b = pixels[p + 2];
    const color = (r << 16) | (g << 8) | b;
    // The same colour always gets the same answer within a frame.
    if (color !== lastColor) {
      lastColor = color;
      lastIndex = nearest(r, g, b);
    }
    indices[o] = lastIndex;
  }
  return indices;
}

export function planGifFrames(
  frames: readonly AnimationFrame[],
  width: number,
  height: number,
  maxColors: number,
  dither: boolean,
): { plans: GifFramePlan[]; globalPalette: Palette | null } {
  const transparentFrames = frames.map((f) => hasTransparentPixel(f.pixels));
  const transparency = transparentFrames.some(Boolean);
  const budget = Math.max(1, transparency ? maxColors - 1 : maxColors);
  const delays = gifDelays(frames.map((f) => f.delayMs));
  const shared = exactColors(
    frames.map((f) => f.pixels),
    budget,
  );
  const globalPalette = shared ? paletteOf(shared) : null;
  const plans = frames.map((frame, i): GifFramePlan => {
    const palette = globalPalette ?? framePalette(frame.pixels, budget);
    const n = palette.length / 3;
    const indices =
      !globalPalette && dither
        ? ditherFrame(frame.pixels, width, height, palette)
        : lookupIndices(frame.pixels, palette);
    let transparentIndex = -1;
    if (transparentFrames[i]) {
      const px = frame.pixels;
      for (let p = 3, o = 0; p < px.length; p += 4, o++) if (px[p] < OPAQUE_ALPHA) indices[o] = n;
      transparentIndex = n;
    }
    return {
      indices,
      palette,
      colorCount: transparency ? n + 1 : n,
      transparentIndex,
      delayCs: delays[i],
    };
  });
  return { plans, globalPalette };
}

function writeTable(out: ByteWriter, palette: Palette, size: number): void {
  out.bytes(palette);
  out.reserve(size * 3 - palette.length);
  for (let i = palette.length; i < size * 3; i++) out.u8(0);
}

function writeSubBlocks(out: ByteWriter, data: Uint8Array): void {
  out.reserve(data.length + Math.ceil(data.length / 255) + 1);
  for (let i = 0; i < data.length; i += 255) {
    const chunk = data.subarray(i, Math.min(data.length, i + 255));
    out.u8(chunk.length);
    out.bytes(chunk);
  }
  out.u8(0);
}

/** The bytes of one GIF89a file of full-canvas frames. */
export function encodeGif(
  frames: readonly AnimationFrame[],
  options: GifEncodeOptions,
): Uint8Array {
  if (frames.length === 0) throw new RangeError("un GIF necesita al menos un fotograma");
  const size = (v: unknown) => (typeof v === "number" ? clampInt(v, 0, MAX_U16) : 0);
  const width = size(options.width);
  const height = size(options.height);
  if (width < 1 || height < 1) {
    throw new RangeError(`tamaño inválido: ${options.width}x${options.height}`);
  }
  const expected = width * height * 4;
  frames.forEach((frame, i) => {
    if (frame.pixels.length !== expected) {
      throw new RangeError(
        `el fotograma ${i} tiene ${frame.pixels.length} bytes y se esperaban ${expected}`,
      );
    }
  });
  const maxColors = options.maxColors === undefined ? 256 : clampInt(options.maxColors, 2, 256);
  const loop = options.loop === undefined ? 0 : clampInt(options.loop, 0, MAX_U16);
  const dither = options.dither ?? true;

  const { plans, globalPalette } = planGifFrames(frames, width, height, maxColors, dither);
  const disposal = plans.some((p) => p.transparentIndex >= 0) ? 2 : 1;

  const out = new ByteWriter(width * height);
  out.ascii("GIF89a");
  out.u16(width);
  out.u16(height);
  const globalSize = globalPalette ? tableSize(plans[0].colorCount) : 0;
  out.u8(globalPalette ? 0xf0 + (tableBits(globalSize) - 1) : 0x70);
  out.u8(0);
  out.u8(0);
  if (globalPalette) writeTable(out, globalPalette, globalSize);
  if (frames.length > 1) {
    out.bytes(Uint8Array.of(0x21, 0xff, 0x0b));
    out.ascii("NETSCAPE2.0");
    out.bytes(Uint8Array.of(0x03, 0x01));
    out.u16(loop);
    out.u8(0);
  }
  for (const plan of plans) {
    const transparent = plan.transparentIndex >= 0;
    out.bytes(Uint8Array.of(0x21, 0xf9, 0x04, (disposal << 2) | (transparent ? 1 : 0)));
    out.u16(plan.delayCs);
    out.u8(transparent ? plan.transparentIndex : 0);
    out.u8(0);
    out.u8(0x2c);
    out.u16(0);
    out.u16(0);
    out.u16(width);
    out.u16(height);
    let bits: number;
    if (globalPalette) {
      out.u8(0);
      bits = tableBits(globalSize);
    } else {
      const localSize = tableSize(plan.colorCount);
      bits = tableBits(localSize);
      out.u8(0x80 + (bits - 1));
      writeTable(out, plan.palette, localSize);
    }
    const minCodeSize = Math.max(2, bits);
    out.u8(minCodeSize);
    writeSubBlocks(out, lzwEncode(plan.indices, minCodeSize));
  }
  out.u8(0x3b);
  return out.toUint8Array();
}
