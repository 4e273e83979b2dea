import { encodeGif, gifDelays, planGifFrames, type AnimationFrame } from "./encodeGif";
import { lzwEncode } from "./lzw";
import { medianCut } from "./palette";
import {
  gifBlocks,
  gifsicleInfo,
  identifyFrames,
  lzwDecode,
  paint,
  photoLike,
  pillowFrames,
  withGifFile,
} from "./testing";

const frame = (pixels: Uint8Array, delayMs = 100): AnimationFrame => ({ pixels, delayMs });

/** What the plan says a player shows: the palette colour of every index, transparent as 0. */
function expectedRgba(frames: AnimationFrame[], w: number, h: number) {
  const { plans } = planGifFrames(frames, w, h, 256, true);
  return plans.map((plan) => {
    const out = new Uint8Array(w * h * 4);
    plan.indices.forEach((index, i) => {
      if (index === plan.transparentIndex) return;
      out.set([...plan.palette.subarray(index * 3, index * 3 + 3), 255], i * 4);
    });
    return out;
  });
}

describe("GIF files read back by gifsicle, ImageMagick and Pillow", () => {
  const W = 48;
  const H = 32;
  const cases: [string, AnimationFrame[]][] = [
    ["one flat frame", [frame(paint(W, H, (x) => (x < 24 ? [255, 0, 0, 255] : [0, 0, 255, 255])))]],
    [
      "three photo-like frames at 30 fps",
      [0, 1, 2].map((i) => frame(photoLike(W, H, i * 5), 1000 / 30)),
    ],
    [
      "photo-like frames with a transparent margin",
      [0, 1].map((i) =>
        frame(
          paint(W, H, (x, y) =>
            x < 4 ? [9, 9, 9, 40] : [(x * 5) % 256, (y * 8) % 256, (x * y + i * 40) % 256, 255],
          ),
        ),
      ),
    ],
  ];

  it.each(cases)("%s", (_name, frames) => {
    const bytes = encodeGif(frames, { width: W, height: H });
    const expected = expectedRgba(frames, W, H);
    withGifFile(bytes, (path) => {
      const info = gifsicleInfo(path);
      expect(info).toContain(`${frames.length} image`);
      expect(info.includes("loop forever")).toBe(frames.length > 1);
      const transparent = frames.some((f) => f.pixels.some((v, i) => i % 4 === 3 && v < 128));
      const disposals = [...info.matchAll(/disposal (\w+)/g)].map((m) => m[1]);
      expect(disposals).toEqual(frames.map(() => (transparent ? "background" : "asis")));

      const magick = identifyFrames(path);
      expect(magick).toHaveLength(frames.length);
      for (const m of magick) {
        expect(m).toMatchObject({ width: W, height: H });
        expect(m.colors).toBeLessThanOrEqual(256);
      }

      const pillow = pillowFrames(path);
      expect(pillow.n).toBe(frames.length);
      const delays = gifDelays(frames.map((f) => f.delayMs));
      expect(pillow.frames.map((f) => f.duration)).toEqual(delays.map((cs) => cs * 10));
      pillow.frames.forEach((f, i) => expect(f.rgba).toEqual(expected[i]));
    });
  });

  it("keeps a flat card's colours exactly, with one global table", () => {
    const colors: [number, number, number, number][] = [
      [18, 52, 86, 255],
      [250, 250, 240, 255],
      [200, 30, 90, 255],
    ];
    const frames = [0, 1].map((i) => frame(paint(W, H, (x, y) => colors[(x + y + i) % 3])));
    const bytes = encodeGif(frames, { width: W, height: H });
    withGifFile(bytes, (path) => {
      pillowFrames(path).frames.forEach((f, i) => expect(f.rgba).toEqual(frames[i].pixels));
    });
    const blocks = gifBlocks(bytes);
    expect(blocks.globalTable).toBe(4);
    expect(blocks.images.map((img) => img.localTable)).toEqual([0, 0]);
  });
});

describe("frame plans and tables", () => {
  it("gives an all-transparent frame one black entry and index 1 for transparency", () => {
    const bytes = encodeGif([frame(new Uint8Array(4 * 4 * 4))], { width: 4, height: 4 });
    const { plans, globalPalette } = planGifFrames([frame(new Uint8Array(64))], 4, 4, 256, true);
    expect(Array.from(globalPalette!)).toEqual([0, 0, 0]);
    expect(plans[0]).toMatchObject({ transparentIndex: 1, colorCount: 2 });
    const blocks = gifBlocks(bytes);
    expect(blocks.globalTable).toBe(2);
    expect(blocks.images[0].minCodeSize).toBe(2);
    withGifFile(bytes, (path) => expect(gifsicleInfo(path)).toContain("transparent 1"));
  });

  it("writes two opaque colours as a 2-entry table with code size 2, never 1", () => {
    const px = paint(3, 1, (x) => (x === 1 ? [0, 255, 0, 255] : [1, 2, 3, 255]));
    const blocks = gifBlocks(encodeGif([frame(px)], { width: 3, height: 1 }));
    expect(blocks.globalTable).toBe(2);
    expect(blocks.images[0].minCodeSize).toBe(2);
  });

  it("shares 256 colours globally, but gives each frame its own table once one pixel is transparent", () => {
    const distinct = (x: number, y: number): [number, number, number, number] => [
      x * 16,
      y * 16,
      (x * y) % 7,
      255,
    ];
    const a = paint(16, 16, distinct);
    const b = paint(16, 16, (x, y) => distinct(15 - x, y));
    const opaque = gifBlocks(encodeGif([frame(a), frame(b)], { width: 16, height: 16 }));
    expect(opaque.globalTable).toBe(256);

    const holed = Uint8Array.from(b);
    holed[3] = 0;
    const frames = [frame(Uint8Array.from(a)), frame(holed)];
    const { plans, globalPalette } = planGifFrames(frames, 16, 16, 256, true);
    expect(globalPalette).toBeNull();
    // Frame 0 has 256 colours against a budget of 255, so it is median cut; frame 1 has 255.
    expect(plans.map((p) => p.palette.length / 3)).toEqual([255, 255]);
    expect(plans[0]).toMatchObject({ transparentIndex: -1, colorCount: 256 });
    expect(plans[1]).toMatchObject({ transparentIndex: 255, colorCount: 256 });
    expect(plans[1].indices[0]).toBe(255);
    const bytes = encodeGif(frames, { width: 16, height: 16 });
    withGifFile(bytes, (path) => {
      const info = gifsicleInfo(path);
      expect(info.match(/local color table \[256\]/g)).toHaveLength(2);
      // The frame without transparency still uses disposal 2 and no transparent flag.
      expect(info.match(/disposal background/g)).toHaveLength(2);
      expect(info.match(/transparent/g)).toHaveLength(1);
      // What shows through a transparent pixel after disposal 2 is the player's choice.
      const decoded = pillowFrames(path).frames[1].rgba;
      expect(Array.from(decoded.subarray(4, 8))).toEqual(Array.from(holed.subarray(4, 8)));
    });
  });

  it("splits a median-cut box after its first key when its last key holds most pixels", () => {
    // Three keys along red; the last one has 10 of the 12 pixels.
    const px = paint(12, 1, (x) =>
      x === 0 ? [0, 0, 0, 255] : x === 1 ? [64, 0, 0, 255] : [200, 0, 0, 255],
    );
    expect(Array.from(medianCut(px, 2))).toEqual([0, 0, 0, Math.round((64 + 2000) / 11), 0, 0]);
  });
});

describe("delays", () => {
  it.each([
    [Array(6).fill(1000 / 30), [3, 4, 3, 3, 4, 3]],
    [
      [0, -5, NaN],
      [1, 1, 1],
    ],
    [
      [100, 100],
      [10, 10],
    ],
    [
      [5, 5, 5, 5],
      [1, 1, 1, 1],
    ],
    [[1e9], [65535]],
  ])("%j ms become %j hundredths", (ms, cs) => {
    expect(gifDelays(ms)).toEqual(cs);
  });
});

describe("LZW", () => {
  function roundTrip(indices: Uint8Array, minCodeSize: number) {
    const decoded = lzwDecode(lzwEncode(indices, minCodeSize), minCodeSize);
    expect(decoded.indices).toEqual(Array.from(indices));
    return decoded.codes;
  }

  it("widens the codes where the decoder expects it", () => {
    const codes = roundTrip(
      Uint8Array.from({ length: 40 }, (_, i) => (i * 7) % 4),
      2,
    );
    const widths = codes.map(([, w]) => w);
    expect(widths[0]).toBe(3);
    expect(Math.max(...widths)).toBeGreaterThanOrEqual(5);
    expect(codes.at(-1)![0]).toBe(5);
  });

  it("writes a 12-bit clear code when the table fills, then starts again at minCodeSize + 1", () => {
    let seed = 7;
    const indices = Uint8Array.from({ length: 20000 }, () => {
      seed = (seed * 1103515245 + 12345) >>> 0;
      return seed >>> 28;
    });
    const codes = roundTrip(indices, 4);
    const clears = codes.map(([c, w], i) => ({ c, w, i })).filter(({ c }) => c === 16);
    expect(clears.length).toBeGreaterThan(1);
    expect(clears[1].w).toBe(12);
    expect(codes[clears[1].i + 1][1]).toBe(5);
  });

  it("writes the end code one bit wider when the last prefix leaves the next code at 2^width", () => {
    // Find an input whose last written prefix takes the table to exactly 2^width.
    for (let n = 2; n < 200; n++) {
      const indices = Uint8Array.from({ length: n }, (_, i) => (i * 3 + (i >> 2)) % 4);
      const codes = lzwDecode(lzwEncode(indices, 2), 2).codes;
      const [, lastWidth] = codes.at(-2)!;
      const [end, endWidth] = codes.at(-1)!;
      if (endWidth > lastWidth) {
        expect(end).toBe(5);
        roundTrip(indices, 2);
        return;
      }
    }
    throw new Error("no input widened before the end code");
  });

  it("handles empty input and refuses bad arguments", () => {
    expect(lzwDecode(lzwEncode(new Uint8Array(0), 2), 2).codes).toEqual([
      [4, 3],
      [5, 3],
    ]);
    expect(() => lzwEncode(new Uint8Array(1), 1)).toThrow(
      "minCodeSize debe estar entre 2 y 8, no 1",
    );
    expect(() => lzwEncode(new Uint8Array(1), 2.5)).toThrow("no 2.5");
    expect(() => lzwEncode(Uint8Array.of(0, 4), 2)).toThrow("el índice 1 no cabe en 2 bits");
  });

  it("cuts data into 255-byte sub-blocks, with no empty block when the stream is a multiple of 255", () => {
    for (let w = 1; w < 4000; w++) {
      const px = paint(w, 1, (x) => [(x * 37) % 256, (x * 11) % 256, 0, 255]);
      const bytes = encodeGif([frame(px)], { width: w, height: 1 });
      const [image] = gifBlocks(bytes).images;
      if (image.data.length % 255 !== 0 || image.data.length < 510) continue;
      expect(image.blocks.every((b) => b === 255)).toBe(true);
      withGifFile(bytes, (path) => expect(pillowFrames(path).frames[0].rgba).toEqual(px));
      return;
    }
    throw new Error("no width gave a stream of a multiple of 255 bytes");
  });
});

describe("encodeGif input checks", () => {
  const px = new Uint8Array(2 * 2 * 4);
  it.each([
    [[], { width: 2, height: 2 }, "un GIF necesita al menos un fotograma"],
    [[frame(px)], { width: 0, height: 2 }, "tamaño inválido: 0x2"],
    [[frame(px)], { width: 2, height: "x" as unknown as number }, "tamaño inválido: 2xx"],
    [[frame(px)], { width: 0.5, height: 2 }, "tamaño inválido: 0.5x2"],
    [
      [frame(px), frame(new Uint8Array(15)), frame(new Uint8Array(3))],
      { width: 2, height: 2 },
      "el fotograma 1 tiene 15 bytes y se esperaban 16",
    ],
  ])("%# fails with its message", (frames, options, message) => {
    expect(() => encodeGif(frames, options)).toThrow(new RangeError(message));
  });

  it("writes the loop count and clamps options", () => {
    const two = [frame(Uint8Array.from(px)), frame(Uint8Array.from(px))];
    const bytes = encodeGif(two, { width: 2, height: 2, loop: 70000.7 });
    const at = Buffer.from(bytes).indexOf("NETSCAPE2.0") + 13;
    expect(bytes[at] | (bytes[at + 1] << 8)).toBe(65535);
  });
});
