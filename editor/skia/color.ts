import { parseHexColor } from "../render";

/**
 * A document colour as a Skia float colour (red, green, blue, alpha in 0..1, unpremultiplied).
 * Skia colours are plain four-float arrays, so no library handle is needed to make one.
 */
export function toSkiaColor(color: string): Float32Array {
  const { r, g, b, a } = parseHexColor(color);
  return Float32Array.of(r, g, b, a);
}
