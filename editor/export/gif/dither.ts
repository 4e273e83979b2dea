import { nearestColorLookup, OPAQUE_ALPHA, type Palette } from "./palette";

/**
 * Floyd–Steinberg onto `palette`, top to bottom and left to right. Transparent pixels get index
 * 0 and neither take nor spread error.
 */
export function ditherFrame(
  pixels: Uint8Array,
  width: number,
  height: number,
  palette: Palette,
): Uint8Array {
  if (pixels.length !== width * height * 4) {
    throw new RangeError("los píxeles no cuadran con el ancho y el alto dados");
  }
  const nearest = nearestColorLookup(palette);
  const indices = new Uint8Array(width * height);
  // One spare cell of three values on each side of the row.
  let cur = new Float32Array((width + 2) * 3);
  let next = new Float32Array((width + 2) * 3);
  for (let y = 0; y < height; y++) {
    next.fill(0);
    let p = y * width * 4;
    let o = y * width;
    for (let x = 0; x < width; x++, p += 4, o++) {
      if (pixels[p + 3] < OPAQUE_ALPHA) continue; // index 0
      const e = (x + 1) * 3;
      let r = pixels[p] + cur[e];
      let g = pixels[p + 1] + cur[e + 1];
      let b = pixels[p + 2] + cur[e + 2];
      r = r < 0 ? 0 : r > 255 ? 255 : r;
      g = g < 0 ? 0 : g > 255 ? 255 : g;
      b = b < 0 ? 0 : b > 255 ? 255 : b;
      const index = nearest(Math.round(r), Math.round(g), Math.round(b));
      indices[o] = index;
      const er = r - palette[index * 3];
      const eg = g - palette[index * 3 + 1];
      const eb = b - palette[index * 3 + 2];
      if (er === 0 && eg === 0 && eb === 0) continue;
      cur[e + 3] += (er * 7) / 16;
      cur[e + 4] += (eg * 7) / 16;
      cur[e + 5] += (eb * 7) / 16;
      next[e - 3] += (er * 3) / 16;
      next[e - 2] += (eg * 3) / 16;
      next[e - 1] += (eb * 3) / 16;
      next[e] += (er * 5) / 16;
      next[e + 1] += (eg * 5) / 16;
      next[e + 2] += (eb * 5) / 16;
      next[e + 3] += er / 16;
      next[e + 4] += eg / 16;
      next[e + 5] += eb / 16;
    }
    const swap = cur;
    cur = next;
    next = swap;
  }
  return indices;
}
