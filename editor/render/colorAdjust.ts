/** Rec. 709 luma weights of red, green and blue. */
export const LUMA_WEIGHTS = Object.freeze([0.2126, 0.7152, 0.0722] as const);

/** The 4 × 5 colour matrix, row by row, of a grayscale (clamped to 0..1) and a brightness factor. */
export function colorAdjustMatrix(grayscale: number, brightness: number): number[] {
  const g = Math.min(1, Math.max(0, grayscale));
  const [wr, wg, wb] = LUMA_WEIGHTS;
  const k = brightness;
  // prettier-ignore
  return [
    (1 - g + g * wr) * k, g * wg * k, g * wb * k, 0, 0,
    g * wr * k, (1 - g + g * wg) * k, g * wb * k, 0, 0,
    g * wr * k, g * wg * k, (1 - g + g * wb) * k, 0, 0,
    0, 0, 0, 1, 0,
  ];
}

export function isNeutralColorAdjust(grayscale: number, brightness: number): boolean {
  return grayscale === 0 && brightness === 1;
}

/** Gaussian sigma of a blur amount (images, image backgrounds, sticker shadows). */
export function blurSigma(blur: number): number {
  return blur / 2;
}
