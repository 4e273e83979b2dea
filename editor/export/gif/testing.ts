// Test helpers: GIF files read back by real decoders, and small frame builders.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** Runs `fn` with the bytes written to a temporary .gif file. */
export function withGifFile<T>(bytes: Uint8Array, fn: (path: string) => T): T {
  const dir = mkdtempSync(join(tmpdir(), "vantile-gif-"));
  const path = join(dir, "t.gif");
  try {
    writeFileSync(path, bytes);
    return fn(path);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function gifsicleInfo(path: string): string {
  return execFileSync("gifsicle", ["--info", "--color-info", path], { encoding: "utf8" });
}

/** Per frame: ImageMagick's colour count and size. */
export function identifyFrames(path: string): { colors: number; width: number; height: number }[] {
  const out = execFileSync("identify", ["-format", "%k %w %h\n", path], { encoding: "utf8" });
  return out
    .trim()
    .split("\n")
    .map((line) => {
      const [colors, width, height] = line.split(" ").map(Number);
      return { colors, width, height };
    });
}

export interface PillowFrame {
  /** RGBA of each frame as a player composes it. */
  rgba: Uint8Array;
  duration: number;
  disposal: number;
}

const PILLOW = `
import sys, json, base64
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
frames = []
for f in ImageSequence.Iterator(im):
    frames.append({"rgba": base64.b64encode(f.convert("RGBA").tobytes()).decode(),
                   "duration": f.info.get("duration"), "disposal": getattr(f, "disposal_method", None)})
print(json.dumps({"n": im.n_frames, "loop": im.info.get("loop"), "frames": frames}))
`;

/** Frames decoded by Python's Pillow (Debian's python3-pil). */
export function pillowFrames(path: string): {
  n: number;
  loop: number | null;
  frames: PillowFrame[];
} {
  const out = execFileSync("/usr/bin/python3", ["-c", PILLOW, path], {
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  const parsed = JSON.parse(out) as {
    n: number;
    loop: number | null;
    frames: { rgba: string; duration: number; disposal: number }[];
  };
  return {
    n: parsed.n,
    loop: parsed.loop ?? null,
    frames: parsed.frames.map((f) => ({
      rgba: new Uint8Array(Buffer.from(f.rgba, "base64")),
      duration: f.duration,
      disposal: f.disposal,
    })),
  };
}

/** A frame painted pixel by pixel. */
export function paint(
  width: number,
  height: number,
  color: (x: number, y: number) => [number, number, number, number],
): Uint8Array {
  const px = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) px.set(color(x, y), (y * width + x) * 4);
  }
  return px;
}

/** A smooth, photo-like frame with far more than 256 colours. */
export function photoLike(width: number, height: number, shift = 0): Uint8Array {
  return paint(width, height, (x, y) => [
    (x * 255) / (width - 1),
    (y * 255) / (height - 1),
    (128 + 127 * Math.sin((x + y + shift) / 7)) | 0,
    255,
  ]);
}

export interface GifBlocks {
  /** Per image: LZW minimum code size and the lengths of its data sub-blocks. */
  images: { minCodeSize: number; blocks: number[]; data: Uint8Array; localTable: number }[];
  globalTable: number;
}

/** Walks the block structure of a GIF (enough to see tables and data sub-blocks). */
export function gifBlocks(bytes: Uint8Array): GifBlocks {
  let p = 10;
  const packed = bytes[p];
  p += 3;
  const globalTable = packed & 0x80 ? 2 << (packed & 7) : 0;
  p += globalTable * 3;
  const images: GifBlocks["images"] = [];
  while (bytes[p] !== 0x3b) {
    if (bytes[p] === 0x21) {
      p += 2;
      while (bytes[p] !== 0) p += bytes[p] + 1;
      p++;
      continue;
    }
    if (bytes[p] !== 0x2c) throw new Error(`bloque inesperado ${bytes[p]} en ${p}`);
    const local = bytes[p + 9];
    p += 10;
    const localTable = local & 0x80 ? 2 << (local & 7) : 0;
    p += localTable * 3;
    const minCodeSize = bytes[p++];
    const blocks: number[] = [];
    const chunks: number[] = [];
    while (bytes[p] !== 0) {
      blocks.push(bytes[p]);
      chunks.push(...bytes.subarray(p + 1, p + 1 + bytes[p]));
      p += bytes[p] + 1;
    }
    p++;
    images.push({ minCodeSize, blocks, data: Uint8Array.from(chunks), localTable });
  }
  return { images, globalTable };
}

/**
 * An LZW reader with the GIF decoder's own width rule, returning the indices and every code
 * with the width it was read at.
 */
export function lzwDecode(
  data: Uint8Array,
  minCodeSize: number,
): { indices: number[]; codes: [number, number][] } {
  const clear = 1 << minCodeSize;
  const end = clear + 1;
  let width = minCodeSize + 1;
  let dict: number[][] = [];
  const reset = () => {
    dict = [];
    for (let i = 0; i < clear; i++) dict[i] = [i];
    dict[clear] = [];
    dict[end] = [];
    width = minCodeSize + 1;
  };
  reset();
  let bit = 0;
  const read = () => {
    let code = 0;
    for (let i = 0; i < width; i++, bit++) {
      if (bit >> 3 >= data.length) throw new Error("el flujo acaba sin código de fin");
      code |= ((data[bit >> 3] >> (bit & 7)) & 1) << i;
    }
    return code;
  };
  const indices: number[] = [];
  const codes: [number, number][] = [];
  let previous: number[] | null = null;
  for (;;) {
    const w = width;
    const code = read();
    codes.push([code, w]);
    if (code === clear) {
      reset();
      previous = null;
      continue;
    }
    if (code === end) break;
    let entry: number[];
    if (code < dict.length) entry = dict[code];
    else if (previous && code === dict.length) entry = [...previous, previous[0]];
    else throw new Error(`código ${code} fuera de la tabla`);
    indices.push(...entry);
    if (previous && dict.length < 4096) {
      dict.push([...previous, entry[0]]);
      if (dict.length === 1 << width && width < 12) width++;
    }
    previous = entry;
  }
  return { indices, codes };
}
