import type { BrandIconShape } from "./brandIconTypes";

// Our own plain mark for Amazon Music, which publishes no freely licensed logo: thirteen
// rounded level bars on a teal disc. It is not the platform's logo and does not imitate it.
const DISC = "#25d1da";
const BARS = "#14191a";
const GRID = 1024;
const BAR_WIDTH = 32;
const BAR_GAP = 18;
const BAR_HEIGHTS = [120, 216, 312, 440, 336, 520, 640, 488, 368, 456, 296, 200, 112];

function bar(index: number): string {
  const r = BAR_WIDTH / 2;
  const span = BAR_HEIGHTS.length * BAR_WIDTH + (BAR_HEIGHTS.length - 1) * BAR_GAP;
  const x = (GRID - span) / 2 + index * (BAR_WIDTH + BAR_GAP);
  const h = BAR_HEIGHTS[index]!;
  const top = (GRID - h) / 2;
  return `M${x} ${top + r}a${r} ${r} 0 0 1 ${BAR_WIDTH} 0V${top + h - r}a${r} ${r} 0 0 1 -${BAR_WIDTH} 0Z`;
}

export const STAND_IN_SHAPES: readonly BrandIconShape[] = Object.freeze([
  Object.freeze({
    d: `M0 ${GRID / 2}a${GRID / 2} ${GRID / 2} 0 1 0 ${GRID} 0a${GRID / 2} ${GRID / 2} 0 1 0 -${GRID} 0Z`,
    brandColor: DISC,
    evenOdd: false,
  }),
  ...BAR_HEIGHTS.map((_, i) => Object.freeze({ d: bar(i), brandColor: BARS, evenOdd: false })),
]);
