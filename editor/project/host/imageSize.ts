// The pixel size an encoded image declares, read from its header alone, so that an image whose
// decoding would fill memory is turned down before any of it is decoded.

export interface ImageSize {
  width: number;
  height: number;
}

/** Largest image decoded: 64 megapixels (256 MiB as RGBA), above any camera photo or cover. */
export const MAX_IMAGE_PIXELS = 64 * 1024 * 1024;
/** Longest side decoded, whatever the other one. */
export const MAX_IMAGE_SIDE = 16_384;

export class ImageTooLargeError extends Error {
  override name = "ImageTooLargeError";
  readonly userTitle = "Esa imagen es demasiado grande";
  readonly userAction = "none" as const;
  constructor(readonly size: ImageSize) {
    super(`La imagen mide ${size.width} × ${size.height} píxeles`);
  }
  get userDetail(): string {
    return (
      `Mide ${this.size.width} × ${this.size.height} píxeles; Vantile abre imágenes de hasta ` +
      `64 megapíxeles y ${MAX_IMAGE_SIDE} píxeles de lado. Redúcela y vuelve a intentarlo.`
    );
  }
}

export function isDecodableSize({ width, height }: ImageSize): boolean {
  return (
    width > 0 &&
    height > 0 &&
    width <= MAX_IMAGE_SIDE &&
    height <= MAX_IMAGE_SIDE &&
    width * height <= MAX_IMAGE_PIXELS
  );
}

const u16be = (b: Uint8Array, i: number): number => (b[i]! << 8) | b[i + 1]!;
const u16le = (b: Uint8Array, i: number): number => b[i]! | (b[i + 1]! << 8);
const u24le = (b: Uint8Array, i: number): number => b[i]! | (b[i + 1]! << 8) | (b[i + 2]! << 16);
const u32be = (b: Uint8Array, i: number): number =>
  ((b[i]! << 24) >>> 0) + ((b[i + 1]! << 16) | (b[i + 2]! << 8) | b[i + 3]!);

function startsWith(bytes: Uint8Array, at: number, ascii: string): boolean {
  if (bytes.length < at + ascii.length) return false;
  for (let i = 0; i < ascii.length; i++) if (bytes[at + i] !== ascii.charCodeAt(i)) return false;
  return true;
}

function pngSize(b: Uint8Array): ImageSize | null {
  // Signature, then the IHDR chunk, which must come first.
  if (b.length < 24 || !startsWith(b, 12, "IHDR")) return null;
  return { width: u32be(b, 16), height: u32be(b, 20) };
}

function gifSize(b: Uint8Array): ImageSize | null {
  if (b.length < 10) return null;
  return { width: u16le(b, 6), height: u16le(b, 8) };
}

function webpSize(b: Uint8Array): ImageSize | null {
  if (b.length < 30) return null;
  if (startsWith(b, 12, "VP8X")) return { width: u24le(b, 24) + 1, height: u24le(b, 27) + 1 };
  if (startsWith(b, 12, "VP8L")) {
    if (b[20] !== 0x2f) return null;
    const bits = b[21]! | (b[22]! << 8) | (b[23]! << 16) | (b[24]! << 24);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (startsWith(b, 12, "VP8 ")) {
    // The key frame's start code, then 14-bit sides.
    if (b[23] !== 0x9d || b[24] !== 0x01 || b[25] !== 0x2a) return null;
    return { width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff };
  }
  return null;
}

// Start-of-frame markers: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
const isStartOfFrame = (m: number): boolean =>
  m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc;

function jpegSize(b: Uint8Array): ImageSize | null {
  let i = 2;
  // Each step moves forward by at least two bytes, so the walk ends within the buffer.
  while (i + 4 <= b.length) {
    if (b[i] !== 0xff) return null;
    const marker = b[i + 1]!;
    if (marker === 0xff) {
      i += 1; // fill byte
      continue;
    }
    if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      i += 2; // markers without a length
      continue;
    }
    if (marker === 0xd9 || marker === 0xda) return null; // image data before any frame header
    const length = u16be(b, i + 2);
    if (length < 2) return null;
    if (isStartOfFrame(marker)) {
      if (i + 9 > b.length) return null;
      return { width: u16be(b, i + 7), height: u16be(b, i + 5) };
    }
    i += 2 + length;
  }
  return null;
}

/** The declared size of a PNG, JPEG, WebP or GIF; null for anything else or a damaged header. */
export function readImageSize(bytes: Uint8Array): ImageSize | null {
  if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return pngSize(bytes);
  if (bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) {
    return jpegSize(bytes);
  }
  if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a")) return gifSize(bytes);
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) return webpSize(bytes);
  return null;
}
