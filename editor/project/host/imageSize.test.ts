import { GIFEncoder } from "gifenc";
import { loadSkia } from "../../skia";
import { decodeCoverWith, decodeWith } from "./decoding";
import { ImageTooLargeError, readImageSize } from "./imageSize";

const { ck } = await loadSkia();

function encoded(width: number, height: number, format: "png" | "jpeg" | "webp"): Uint8Array {
  const surface = ck.MakeSurface(width, height)!;
  surface.getCanvas().clear(ck.Color(10, 120, 200, 1));
  const image = surface.makeImageSnapshot();
  const kind = { png: ck.ImageFormat.PNG, jpeg: ck.ImageFormat.JPEG, webp: ck.ImageFormat.WEBP };
  const bytes = image.encodeToBytes(kind[format], 90)!;
  image.delete();
  surface.dispose();
  return bytes;
}

function gif(width: number, height: number): Uint8Array {
  const encoder = GIFEncoder();
  encoder.writeFrame(new Uint8Array(width * height), width, height, {
    delay: 0,
    palette: [
      [0, 0, 0],
      [255, 255, 255],
    ],
  });
  encoder.finish();
  return encoder.bytes();
}

/** Overwrites `bytes` at `at` with big- or little-endian 16/32-bit values. */
function patched(
  bytes: Uint8Array,
  edits: Array<[at: number, value: number, size: 2 | 4, le?: boolean]>,
) {
  const out = bytes.slice();
  const view = new DataView(out.buffer);
  for (const [at, value, size, le] of edits) {
    if (size === 2) view.setUint16(at, value, le ?? false);
    else view.setUint32(at, value, le ?? false);
  }
  return out;
}

// A 142-byte PNG that claims 16,384 × 16,384 pixels: its header alone must turn it down.
const HUGE_PNG = patched(encoded(4, 4, "png"), [
  [16, 16_384, 4],
  [20, 16_384, 4],
]);

function sofOffset(jpeg: Uint8Array): number {
  for (let i = 2; i + 1 < jpeg.length; i++) if (jpeg[i] === 0xff && jpeg[i + 1] === 0xc0) return i;
  throw new Error("no SOF0");
}

describe("image header sizes", () => {
  const jpeg = encoded(37, 21, "jpeg");
  it.each([
    ["PNG", encoded(37, 21, "png"), { width: 37, height: 21 }],
    ["JPEG", jpeg, { width: 37, height: 21 }],
    ["WebP (lossy)", encoded(37, 21, "webp"), { width: 37, height: 21 }],
    ["GIF", gif(37, 21), { width: 37, height: 21 }],
    ["PNG claiming 16384²", HUGE_PNG, { width: 16_384, height: 16_384 }],
    [
      "JPEG claiming 20000 × 9000",
      patched(jpeg, [
        [sofOffset(jpeg) + 5, 9000, 2],
        [sofOffset(jpeg) + 7, 20_000, 2],
      ]),
      { width: 20_000, height: 9000 },
    ],
    [
      "GIF claiming 65535²",
      patched(gif(2, 2), [
        [6, 65_535, 2, true],
        [8, 65_535, 2, true],
      ]),
      { width: 65_535, height: 65_535 },
    ],
    ["text", new TextEncoder().encode("no soy una imagen"), null],
    ["PNG cut inside its header", encoded(4, 4, "png").subarray(0, 20), null],
    ["JPEG without a frame header", jpeg.subarray(0, 20), null],
  ])("%s", (_name, bytes, size) => {
    expect(readImageSize(bytes)).toEqual(size);
  });

  it("reads lossless and extended WebP headers", () => {
    // VP8L: signature 0x2f, then 14-bit width-1 and height-1.
    const lossless = new Uint8Array(30);
    lossless.set(new TextEncoder().encode("RIFF\0\0\0\0WEBPVP8L"), 0);
    lossless[20] = 0x2f;
    const bits = (300 - 1) | ((200 - 1) << 14);
    new DataView(lossless.buffer).setUint32(21, bits, true);
    expect(readImageSize(lossless)).toEqual({ width: 300, height: 200 });
    // VP8X: 24-bit canvas width-1 and height-1.
    const extended = new Uint8Array(30);
    extended.set(new TextEncoder().encode("RIFF\0\0\0\0WEBPVP8X"), 0);
    extended.set([0xff, 0x3f, 0x00, 0x0f, 0x27, 0x00], 24);
    expect(readImageSize(extended)).toEqual({ width: 16_384, height: 10_000 });
  });
});

describe("decoding within the pixel bound", () => {
  it("refuses an image declared beyond the bound without decoding it, with a Spanish reason", () => {
    for (const decode of [decodeWith, decodeCoverWith]) {
      const refused = (() => {
        try {
          decode(ck, HUGE_PNG);
        } catch (e) {
          return e;
        }
        return null;
      })();
      expect(refused).toBeInstanceOf(ImageTooLargeError);
      expect((refused as ImageTooLargeError).userDetail).toMatch(
        /^Mide 16384 × 16384 píxeles; Vantile abre imágenes de hasta 64 megapíxeles/,
      );
    }
  });

  it("decodes a real image of each kind", () => {
    for (const bytes of [
      encoded(5, 3, "png"),
      encoded(5, 3, "jpeg"),
      encoded(5, 3, "webp"),
      gif(5, 3),
    ]) {
      const decoded = decodeWith(ck, bytes)!;
      expect([decoded.width, decoded.height]).toEqual([5, 3]);
      decoded.image.delete();
    }
  });
});
