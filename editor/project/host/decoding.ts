import type { CanvasKit } from "canvaskit-wasm";
import { ImageTooLargeError, isDecodableSize, readImageSize } from "./imageSize";
import type { CoverPixels, DecodedImage } from "./platformHost";

/**
 * Decodes PNG, JPEG, WebP or GIF (its first frame); null when the bytes are no image. An image
 * whose header declares more pixels than the bound is not decoded: ImageTooLargeError.
 */
export function decodeWith(ck: CanvasKit, bytes: Uint8Array): DecodedImage | null {
  const size = readImageSize(bytes);
  if (!size) return null;
  if (!isDecodableSize(size)) throw new ImageTooLargeError(size);
  const image = ck.MakeImageFromEncoded(bytes);
  if (!image) return null;
  return { image, width: image.width(), height: image.height() };
}

/** The decoded cover with its pixels as 8-bit unpremultiplied sRGB RGBA. */
export function decodeCoverWith(ck: CanvasKit, bytes: Uint8Array): CoverPixels | null {
  const decoded = decodeWith(ck, bytes);
  if (!decoded) return null;
  const { image, width, height } = decoded;
  const info = {
    width,
    height,
    colorType: ck.ColorType.RGBA_8888,
    alphaType: ck.AlphaType.Unpremul,
    colorSpace: ck.ColorSpace.SRGB,
  };
  // Read into the library's own heap and handed out as a view: a fresh array of this size costs
  // more than the decoding. The view is let go once the task that decoded the image is done.
  const buffer = ck.Malloc(Uint8Array, width * height * 4);
  if (!image.readPixels(0, 0, info, buffer, width * 4)) {
    ck.Free(buffer);
    image.delete();
    return null;
  }
  setTimeout(() => ck.Free(buffer), 0);
  return { width, height, pixels: buffer.toTypedArray() as Uint8Array, handle: image };
}
