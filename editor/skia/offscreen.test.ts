import { crc32, inflateSync } from "node:zlib";
import type { Artboard, Background, Project } from "../model";
import { createProject } from "../model";
import { sharedImageStore } from "../render";
import type { RenderContext } from "./runtime";
import { loadSkia } from "./runtime";
import type { StillPlan } from "./offscreen";
import { renderFramePixels, renderStill, renderThumbnail } from "./offscreen";

// Readers of the container formats, written from the format documents, to check what the
// encoder wrote without trusting Skia's own decoders alone.

function u32be(b: Uint8Array, at: number): number {
  return ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
}

/** PNG: every chunk's CRC checked, IDAT inflated by zlib and sized for 8-bit RGBA rows. */
function readPng(bytes: Uint8Array) {
  expect([...bytes.subarray(0, 8)]).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
  let at = 8;
  let width = 0;
  let height = 0;
  let colorType = -1;
  const idat: Uint8Array[] = [];
  for (;;) {
    const length = u32be(bytes, at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = bytes.subarray(at + 8, at + 8 + length);
    expect(u32be(bytes, at + 8 + length)).toBe(crc32(bytes.subarray(at + 4, at + 8 + length)));
    if (type === "IHDR") {
      width = u32be(body, 0);
      height = u32be(body, 4);
      colorType = body[9];
    }
    if (type === "IDAT") idat.push(body);
    at += 12 + length;
    if (type === "IEND") break;
  }
  const raw = inflateSync(Buffer.concat(idat));
  return { width, height, colorType, rawLength: raw.length };
}

/** JPEG: frame size from the start-of-frame segment, the quantisation tables' sum. */
function readJpeg(bytes: Uint8Array) {
  expect([bytes[0], bytes[1]]).toEqual([0xff, 0xd8]);
  let at = 2;
  let width = 0;
  let height = 0;
  const tables: number[][] = [];
  while (at < bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    const length = (bytes[at + 2] << 8) | bytes[at + 3];
    const body = bytes.subarray(at + 4, at + 2 + length);
    if (marker === 0xdb) {
      for (let i = 0; i < body.length; i += 65) tables.push([...body.subarray(i + 1, i + 65)]);
    }
    if (marker === 0xc0 || marker === 0xc2) {
      height = (body[1] << 8) | body[2];
      width = (body[3] << 8) | body[4];
    }
    if (marker === 0xda) break;
    at += 2 + length;
  }
  return { width, height, tables };
}

// The example luminance table of the JPEG standard (Annex K), scaled by quality as the IJG
// library does it.
// prettier-ignore
const LUMA_TABLE = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
  14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113,
  92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
];
function lumaTableSum(quality: number): number {
  const scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  return LUMA_TABLE.reduce(
    (sum, v) => sum + Math.min(255, Math.max(1, Math.floor((v * scale + 50) / 100))),
    0,
  );
}

/** WebP: the RIFF container, whether the picture is lossy (VP8) and its canvas size. */
function readWebp(bytes: Uint8Array) {
  const text = (from: number, to: number) => String.fromCharCode(...bytes.subarray(from, to));
  expect(text(0, 4)).toBe("RIFF");
  expect(text(8, 12)).toBe("WEBP");
  const chunks: string[] = [];
  let width = 0;
  let height = 0;
  for (let at = 12; at + 8 <= bytes.length;) {
    const type = text(at, at + 4);
    const size =
      bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (bytes[at + 7] << 24);
    const body = bytes.subarray(at + 8, at + 8 + size);
    chunks.push(type);
    if (type === "VP8X") {
      width = 1 + (body[4] | (body[5] << 8) | (body[6] << 16));
      height = 1 + (body[7] | (body[8] << 8) | (body[9] << 16));
    }
    if (type === "VP8 " && width === 0) {
      width = (body[6] | (body[7] << 8)) & 0x3fff;
      height = (body[8] | (body[9] << 8)) & 0x3fff;
    }
    at += 8 + size + (size % 2);
  }
  return { chunks, width, height };
}

let context: RenderContext;

beforeAll(async () => {
  const { ck, fontMgr } = await loadSkia();
  context = { ck, fontMgr, images: sharedImageStore };
});

const sliding: Background = {
  type: "gradient",
  gradient: {
    kind: "linear",
    angle: 0,
    stops: [
      { color: "#ff0000", offset: 0 },
      { color: "#0000ff", offset: 1 },
    ],
  },
  animation: { kind: "gradientShift", durationMs: 2000, phase: 0, easing: "linear", intensity: 1 },
};

function story(background: Background = sliding): { project: Project; artboard: Artboard } {
  const project = createProject({ ratio: { a: 16, b: 9 }, orientation: "vertical", background });
  return { project, artboard: project.artboards[0] };
}

function plan(
  id: string,
  label: string,
  quality: number | null,
  width = 90,
  height = 160,
): StillPlan {
  return { width, height, format: { id, label }, quality };
}

/** Decodes with the graphics library and reads the pixel at (x, y). */
function decodedPixel(bytes: Uint8Array, x: number, y: number) {
  const { ck } = context;
  const image = ck.MakeImageFromEncoded(bytes)!;
  try {
    const px = image.readPixels(x, y, {
      width: 1,
      height: 1,
      colorType: ck.ColorType.RGBA_8888,
      alphaType: ck.AlphaType.Unpremul,
      colorSpace: ck.ColorSpace.SRGB,
    }) as Uint8Array;
    return { width: image.width(), height: image.height(), pixel: [...px] };
  } finally {
    image.delete();
  }
}

describe("raw frames", () => {
  it("answers width × height × 4 unpremultiplied bytes, rows from the top", () => {
    const { project, artboard } = story({ type: "solid", color: "#ff000080" });
    expect(renderFramePixels(context, project, artboard, 2, 1, 0)).toEqual(
      new Uint8Array([255, 0, 0, 128, 255, 0, 0, 128]),
    );
  });

  it("paints the given instant, while a still always shows time 0", () => {
    const { project, artboard } = story();
    const at0 = renderFramePixels(context, project, artboard, 90, 160, 0)!;
    const at500 = renderFramePixels(context, project, artboard, 90, 160, 500)!;
    expect(at500).not.toEqual(at0);
    const still = renderStill(context, project, artboard, plan("png", "PNG", null));
    const probe = decodedPixel(still, 10, 80);
    expect(probe.pixel).toEqual([...at0.subarray((80 * 90 + 10) * 4, (80 * 90 + 10) * 4 + 4)]);
  });

  it.each([
    [0, 10],
    [100_000, 100_000],
  ])("names the size of a %i × %i surface that cannot be made", (width, height) => {
    const { project, artboard } = story();
    expect(() => renderFramePixels(context, project, artboard, width, height, 0)).toThrow(
      `No hay memoria para un lienzo de ${width}×${height}`,
    );
  });
});

describe("stills", () => {
  it("writes a PNG that zlib inflates into 8-bit RGBA rows", () => {
    const { project, artboard } = story();
    const png = readPng(renderStill(context, project, artboard, plan("png", "PNG", null)));
    expect(png).toEqual({ width: 90, height: 160, colorType: 6, rawLength: 160 * (1 + 90 * 4) });
  });

  it.each([0.9, 0.5])("writes a JPEG at quality %f × 100", (quality) => {
    const { project, artboard } = story();
    const bytes = renderStill(context, project, artboard, plan("jpeg", "JPEG", quality, 120, 64));
    const jpeg = readJpeg(bytes);
    expect([jpeg.width, jpeg.height]).toEqual([120, 64]);
    const sum = jpeg.tables[0].reduce((a, b) => a + b, 0);
    expect(sum).toBe(lumaTableSum(Math.round(quality * 100)));
    const { pixel } = decodedPixel(bytes, 2, 32);
    expect(pixel[0]).toBeGreaterThan(200);
    expect(pixel[3]).toBe(255);
  });

  it("comes out black where nothing covered a JPEG", () => {
    const { project, artboard } = story({ type: "transparent" });
    const bytes = renderStill(context, project, artboard, plan("jpeg", "JPEG", 0.92));
    expect(decodedPixel(bytes, 45, 80).pixel).toEqual([0, 0, 0, 255]);
  });

  it("writes a lossy WebP of the plan's size", () => {
    const { project, artboard } = story();
    const bytes = renderStill(context, project, artboard, plan("webp", "WebP", 0.9, 120, 64));
    const webp = readWebp(bytes);
    expect(webp.chunks).toContain("VP8 ");
    expect(webp.chunks).not.toContain("VP8L");
    expect([webp.width, webp.height]).toEqual([120, 64]);
    expect(decodedPixel(bytes, 2, 32).pixel[0]).toBeGreaterThan(200);
  });
});

describe("thumbnails", () => {
  it.each([
    ["a 9:16 story", { a: 16, b: 9 }, "vertical", 360, [203, 360]],
    ["a square", { a: 1, b: 1 }, "vertical", 360, [360, 360]],
    ["a 16:9 banner at 320", { a: 16, b: 9 }, "horizontal", 320, [320, 180]],
  ] as const)("sizes %s by its long side", (_name, ratio, orientation, longSide, size) => {
    const project = createProject({ ratio, orientation, background: sliding });
    const png = readPng(renderThumbnail(context, project, project.artboards[0], longSide));
    expect([png.width, png.height]).toEqual(size);
  });

  it("encodes WebP previews lossy and PNG thumbnails losslessly", () => {
    const { project, artboard } = story();
    const webp = readWebp(renderThumbnail(context, project, artboard, 320, "webp"));
    expect(webp.chunks).toContain("VP8 ");
    expect([webp.width, webp.height]).toEqual([180, 320]);
    const png = renderThumbnail(context, project, artboard);
    const [r, g, b, a] = decodedPixel(png, 0, 100).pixel;
    expect(r).toBeGreaterThan(250);
    expect([g, b, a]).toEqual([0, expect.any(Number), 255]);
  });

  it("names the size of a thumbnail that cannot be made", () => {
    const { project, artboard } = story();
    expect(() => renderThumbnail(context, project, artboard, 0)).toThrow(
      "No hay memoria para una miniatura de 0×0",
    );
  });
});
