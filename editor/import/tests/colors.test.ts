import {
  colorDistance,
  extractPalette,
  hexToRgb,
  readableTextColor,
  rgbToHex,
  styleFromPalette,
  type Swatch,
} from "../index";
import { pickVibrant } from "../palette";

type Rgba = readonly [number, number, number, number?];

/** A cover made of runs of pixels, in row order. */
function cover(...runs: Array<[count: number, color: Rgba]>): Uint8Array {
  const total = runs.reduce((n, [count]) => n + count, 0);
  const pixels = new Uint8Array(total * 4);
  let at = 0;
  for (const [count, [r, g, b, a = 255]] of runs) {
    for (let i = 0; i < count; i++, at += 4) pixels.set([r, g, b, a], at);
  }
  return pixels;
}

/** Alternates the colours pixel by pixel. */
function interleaved(count: number, ...colors: Rgba[]): Uint8Array {
  return cover(
    ...Array.from({ length: count }, (_, i): [number, Rgba] => [1, colors[i % colors.length]!]),
  );
}

const stopsOf = (pixels: Uint8Array) => {
  const style = styleFromPalette(extractPalette(pixels));
  if (style.background.type !== "gradient") throw new Error("no gradient");
  const { kind, angle, stops } = style.background.gradient;
  return {
    kind,
    angle,
    stops: stops.map((s) => [s.color, s.offset]),
    text: style.textColor,
    muted: style.mutedTextColor,
  };
};

describe("colour text", () => {
  it.each([
    ["#ffffffb0", { r: 255, g: 255, b: 255 }],
    ["#abc", { r: 170, g: 187, b: 204 }],
    ["102030", { r: 16, g: 32, b: 48 }],
    ["#1g2x", { r: 1, g: 2, b: 0 }],
    ["#zz1010", { r: 0, g: 16, b: 16 }],
    ["#", { r: 0, g: 0, b: 0 }],
    // A sign or a blank is not a hexadecimal digit.
    ["#-1ff+f", { r: 0, g: 255, b: 0 }],
    ["# 1ff00", { r: 0, g: 255, b: 0 }],
  ])("hexToRgb(%j)", (text, rgb) => {
    expect(hexToRgb(text)).toEqual(rgb);
  });

  it("rounds halves up and clamps when writing", () => {
    expect(rgbToHex({ r: 255.5, g: -3, b: 16.49 })).toBe("#ff0010");
    expect(rgbToHex({ r: 0.5, g: 127.5, b: 254.4 })).toBe("#0180fe");
  });

  it("picks the text colour that reads better, white on ties", () => {
    expect(readableTextColor({ r: 0, g: 0, b: 0 })).toBe("#ffffff");
    expect(readableTextColor({ r: 255, g: 255, b: 0 })).toBe("#0b0b10");
    expect(readableTextColor({ r: 118, g: 118, b: 118 })).toBe("#ffffff");
    expect(readableTextColor({ r: 125, g: 125, b: 125 })).toBe("#0b0b10");
  });
});

describe("cover styles from synthetic covers", () => {
  it.each([
    ["flat grey", cover([100, [128, 128, 128]]), ["#313131", "#252525", "#1c1c1c"]],
    ["black", cover([9, [0, 0, 0]]), ["#000000", "#000000", "#000000"]],
    // 70 % red, 30 % dark blue: red is vibrant, blue is dark.
    ["two-tone", cover([70, [200, 30, 30]], [30, [10, 20, 60]]), ["#4c0b0b", "#2b080b", "#11050b"]],
    // Two neighbouring bins merge into the first; 2 % of pure green is too rare to be vibrant.
    [
      "noisy",
      new Uint8Array([
        ...cover([2, [0, 255, 0]]),
        ...interleaved(98, [100, 150, 200], [108, 150, 200]),
      ]),
      ["#26394c", "#1d2c3a", "#16212c"],
    ],
    // Nothing saturated enough: the most populous swatch stands in for the vibrant one.
    [
      "near grey",
      cover([80, [120, 124, 128]], [20, [40, 42, 44]]),
      ["#2e2f31", "#1d1e1f", "#0f1010"],
    ],
    // Samples below alpha 200 are ignored.
    [
      "partly transparent",
      cover([50, [255, 0, 0, 199]], [50, [128, 128, 128, 200]]),
      ["#313131", "#252525", "#1c1c1c"],
    ],
  ])("%s", (_name, pixels, colors) => {
    expect(stopsOf(pixels)).toEqual({
      kind: "linear",
      angle: 110,
      stops: [
        [colors[0], 0],
        [colors[1], 0.55],
        [colors[2], 1],
      ],
      text: "#ffffff",
      muted: "#ffffffb0",
    });
  });

  it("fails on no pixels and on a fully transparent cover", () => {
    expect(() => extractPalette(new Uint8Array(0))).toThrow("La imagen no tiene píxeles");
    expect(() => extractPalette(new Uint8Array(3))).toThrow("La imagen no tiene píxeles");
    expect(() => extractPalette(cover([10, [255, 0, 0, 199]], [5, [0, 0, 0, 0]]))).toThrow(
      "La imagen es totalmente transparente",
    );
  });
});

describe("extractPalette", () => {
  it("samples a cover of 40,000 pixels every second pixel, and a smaller one every pixel", () => {
    const big = extractPalette(interleaved(40_000, [255, 0, 0], [0, 0, 255]));
    expect(big.swatches.map((s) => [rgbToHex(s.color), s.population])).toEqual([["#ff0000", 1]]);
    const small = extractPalette(interleaved(19_998, [255, 0, 0], [0, 0, 255]));
    expect(small.swatches.map((s) => [rgbToHex(s.color), s.population])).toEqual([
      ["#ff0000", 0.5],
      ["#0000ff", 0.5],
    ]);
  });

  it("merges bins closer than 40 and keeps those at 40 apart", () => {
    expect(colorDistance({ r: 0, g: 0, b: 0 }, { r: 24, g: 32, b: 0 })).toBe(40);
    const apart = extractPalette(cover([3, [0, 0, 0]], [1, [24, 32, 0]]));
    expect(apart.swatches.map((s) => s.population)).toEqual([0.75, 0.25]);
    const merged = extractPalette(cover([3, [0, 0, 0]], [1, [23, 32, 0]]));
    expect(merged.swatches.map((s) => [rgbToHex(s.color), s.population])).toEqual([["#000000", 1]]);
  });

  it("orders by count, ties by first sight, and stops at the sixth swatch", () => {
    const colors: Rgba[] = [
      [255, 0, 0],
      [0, 255, 0],
      [0, 0, 255],
      [255, 255, 0],
      [0, 255, 255],
      [255, 0, 255],
      [255, 255, 255],
    ];
    const palette = extractPalette(
      cover([1, [0, 0, 0]], ...colors.map((c): [number, Rgba] => [2, c])),
    );
    expect(palette.swatches.map((s) => rgbToHex(s.color))).toEqual([
      "#ff0000",
      "#00ff00",
      "#0000ff",
      "#ffff00",
      "#00ffff",
      "#ff00ff",
    ]);
    expect(palette.swatches.reduce((n, s) => n + s.population, 0)).toBeCloseTo(12 / 15, 12);
    expect(rgbToHex(palette.dark.color)).toBe("#0000ff");
  });

  it("takes a vibrant swatch from population 0.03 up and saturation above 0.25", () => {
    const swatch = (population: number, saturation: number): Swatch => ({
      color: { r: population * 1000, g: 0, b: 0 },
      population,
      saturation,
      luminance: 0,
    });
    const first = swatch(0.5, 0);
    expect(pickVibrant([first, swatch(0.03, 0.26)])).toEqual(swatch(0.03, 0.26));
    expect(pickVibrant([first, swatch(0.029, 1), swatch(0.9, 0.25)])).toBe(first);
    // Largest saturation × population; the earlier one on a tie.
    const a = swatch(0.2, 0.5);
    expect(pickVibrant([first, a, swatch(0.1, 1), swatch(0.25, 0.3)])).toBe(a);
  });
});
