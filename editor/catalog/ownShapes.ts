import type { StickerShape } from "./stickerTypes";

const WHITE = "#ffffff";

function shape(d: string, evenOdd = false): readonly StickerShape[] {
  return Object.freeze([Object.freeze({ d, color: WHITE, evenOdd })]);
}

/** The plain one-colour shapes, drawn on the 36 × 36 grid in the element's tint. */
export const OWN_SHAPES: Readonly<Record<string, readonly StickerShape[]>> = Object.freeze({
  "forma-destello": shape("M18 2Q20 14 34 18Q20 22 18 34Q16 22 2 18Q16 14 18 2Z"),
  "forma-estrella": shape(
    "M18 2L21.95 12.563L33.217 13.056L24.391 20.077L27.405 30.944L18 24.72L8.595 30.944L11.609 20.077L2.783 13.056L14.05 12.563Z",
  ),
  "forma-rafaga": shape(
    "M18 1L20.2 9.79L26.5 3.278L24.01 11.99L32.722 9.5L26.21 15.8L35 18L26.21 20.2L32.722 26.5L24.01 24.01L26.5 32.722L20.2 26.21L18 35L15.8 26.21L9.5 32.722L11.99 24.01L3.278 26.5L9.79 20.2L1 18L9.79 15.8L3.278 9.5L11.99 11.99L9.5 3.278L15.8 9.79Z",
  ),
  "forma-circulo": shape("M2 18a16 16 0 1 0 32 0a16 16 0 1 0 -32 0Z"),
  // The hole comes from the even-odd rule.
  "forma-anillo": shape(
    "M2 18a16 16 0 1 0 32 0a16 16 0 1 0 -32 0ZM7 18a11 11 0 1 0 22 0a11 11 0 1 0 -22 0Z",
    true,
  ),
  "forma-triangulo": shape("M18 1L32.722 26.5L3.278 26.5Z"),
  "forma-hexagono": shape("M18 1L32.722 9.5L32.722 26.5L18 35L3.278 26.5L3.278 9.5Z"),
  "forma-flecha": shape("M4 14h14V6l14 12-14 12v-8H4Z"),
  "forma-ondas": shape("M4 13h4v10h-4ZM10 8h4v20h-4ZM16 4h4v28h-4ZM22 9h4v18h-4ZM28 12h4v12h-4Z"),
  "forma-marco": shape(
    "M4 4h11v3h-8v8h-3ZM32 4h-11v3h8v8h3ZM32 32h-11v-3h8v-8h3ZM4 32h11v-3h-8v-8h-3Z",
  ),
});
