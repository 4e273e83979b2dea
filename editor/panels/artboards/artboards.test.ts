import type { Background } from "../../model";
import { convertBackground, flipOrientation, stopLabel } from "./background";
import { formatPixelSize } from "./pixelSize";
import { zoomBy } from "./zoom";

describe("changing the background's type", () => {
  const red: Background = { type: "solid", color: "#ff0000" };

  it("carries a solid colour into a gradient and back", () => {
    const gradient = convertBackground(red, "gradient");
    expect(gradient).toEqual({
      type: "gradient",
      gradient: {
        kind: "linear",
        angle: 90,
        stops: [
          { color: "#ff0000", offset: 0 },
          { color: "#101014", offset: 1 },
        ],
      },
    });
    expect(convertBackground(gradient, "solid")).toEqual(red);
  });

  it("falls back to the dark colour from nothing, an image or a stopless gradient", () => {
    expect(convertBackground(convertBackground(red, "transparent"), "solid")).toEqual({
      type: "solid",
      color: "#101014",
    });
    const empty: Background = {
      type: "gradient",
      gradient: { kind: "radial", angle: 0, stops: [] },
    };
    expect(convertBackground(empty, "solid")).toEqual({ type: "solid", color: "#101014" });
  });

  it("gives the same background for its own type, animation and all", () => {
    const animated: Background = {
      ...red,
      animation: { kind: "pulse", durationMs: 1000, phase: 0, easing: "sine", intensity: 0.5 },
    };
    expect(convertBackground(animated, "solid")).toBe(animated);
    expect(convertBackground(animated, "gradient")).not.toHaveProperty("animation");
  });
});

it("names gradient stops from the first to the last", () => {
  expect([0, 1, 2].map((i) => stopLabel(i, 3))).toEqual(["Desde", "Paso 2", "Hasta"]);
  expect(stopLabel(0, 1)).toBe("Desde");
});

it.each([
  [{ a: 1, b: 1 }, "vertical", "1080 × 1080"],
  [{ a: 5, b: 4 }, "vertical", "864 × 1080"],
  [{ a: 16, b: 9 }, "vertical", "608 × 1080"],
  [{ a: 191, b: 100 }, "horizontal", "1080 × 565"],
  [{ a: 5, b: 4 }, flipOrientation("vertical"), "1080 × 864"],
] as const)("a %o %s format measures %s", (ratio, orientation, shown) => {
  expect(formatPixelSize({ ratio, orientation })).toBe(shown);
});

it.each([
  [3.9, 1, 4],
  [4, 1, 4],
  [0.6, -1, 0.5],
  [0.5, -1, 0.5],
  [1.13, 1, 1.38],
] as const)("zoom %d stepped by %d gives %d", (zoom, direction, expected) => {
  expect(zoomBy(zoom, direction)).toBe(expected);
});
