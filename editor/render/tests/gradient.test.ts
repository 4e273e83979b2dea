import type { Gradient } from "../../model";
import { resolveBackgroundPaint, resolveFill, resolveGradient, sortedStops } from "../gradient";
import { rounded } from "./calls";

const box = { x: 0, y: 0, width: 200, height: 100 };
const stops = [
  { color: "#ffffff", offset: 1 },
  { color: "#000000", offset: 0 },
];
const linear = (angle: number): Gradient => ({ kind: "linear", angle, stops });

describe("linear gradients", () => {
  it.each([
    [0, 0, { x: 0, y: 50 }, { x: 200, y: 50 }],
    [90, 0, { x: 100, y: 0 }, { x: 100, y: 100 }],
    [45, 0, { x: 25, y: -25 }, { x: 175, y: 125 }],
    [180, 0, { x: 200, y: 50 }, { x: 0, y: 50 }],
    [-90, 0, { x: 100, y: 100 }, { x: 100, y: 0 }],
    [0, 0.25, { x: 50, y: 50 }, { x: 250, y: 50 }],
    [90, 0.5, { x: 100, y: 50 }, { x: 100, y: 150 }],
  ])("at %d° and phase %d runs from %j to %j", (angle, phase, from, to) => {
    const paint = resolveGradient(linear(angle), box, phase);
    expect(rounded(paint)).toMatchObject({ kind: "linear", from, to });
    expect(paint).toMatchObject({ tile: phase === 0 ? "clamp" : "repeat" });
  });

  it("follows a box that does not start at the origin", () => {
    const paint = resolveGradient(linear(0), { x: 10, y: 20, width: 200, height: 100 }, 0);
    expect(paint).toMatchObject({ from: { x: 10, y: 70 }, to: { x: 210, y: 70 } });
  });
});

describe("radial and conic gradients", () => {
  it("centres a radial gradient in the box with half the longer side as radius", () => {
    expect(resolveGradient({ kind: "radial", angle: 40, stops }, box, 0)).toMatchObject({
      center: { x: 100, y: 50 },
      radius: 100,
      tile: "clamp",
    });
  });

  it("places a given centre as fractions of the box; the phase only switches to repeat", () => {
    const g: Gradient = { kind: "radial", angle: 0, center: { x: 0.25, y: 1 }, stops };
    const offset = { x: 100, y: 100, width: 200, height: 100 };
    expect(resolveGradient(g, offset, 0.3)).toMatchObject({
      center: { x: 150, y: 200 },
      radius: 100,
      tile: "repeat",
    });
  });

  it("turns a conic gradient's start one full turn per cycle", () => {
    const g: Gradient = { kind: "conic", angle: 30, stops };
    expect(resolveGradient(g, box, 0.5)).toMatchObject({
      startAngle: 210,
      center: { x: 100, y: 50 },
    });
    expect(resolveGradient(g, box, 0)).toMatchObject({ startAngle: 30 });
  });
});

describe("gradient stops and fills", () => {
  it("sorts stops by offset, keeping the order of equal offsets, without touching the input", () => {
    const input = [
      { color: "#3", offset: 0.5 },
      { color: "#1", offset: 0 },
      { color: "#4", offset: 0.5 },
      { color: "#2", offset: 0.2 },
    ];
    expect(sortedStops(input).map((s) => s.color)).toEqual(["#1", "#2", "#3", "#4"]);
    expect(input[0].color).toBe("#3");
    expect(resolveGradient(linear(0), box, 0)).toMatchObject({
      stops: [
        { color: "#000000", offset: 0 },
        { color: "#ffffff", offset: 1 },
      ],
    });
  });

  it("resolves fills and backgrounds", () => {
    expect(resolveFill({ type: "solid", color: "#abcdef" }, box, 0.5)).toEqual({
      kind: "solid",
      color: "#abcdef",
    });
    expect(resolveFill({ type: "gradient", gradient: linear(0) }, box, 0)).toMatchObject({
      kind: "linear",
    });
    expect(resolveBackgroundPaint({ type: "transparent" }, box, 0)).toBeNull();
    const image = { blur: 0, grayscale: 0, brightness: 1, tint: null };
    expect(
      resolveBackgroundPaint({ type: "image", assetId: "a", fit: "cover", effects: image }, box, 0),
    ).toBeNull();
    expect(resolveBackgroundPaint({ type: "solid", color: "#101014" }, box, 0)).toEqual({
      kind: "solid",
      color: "#101014",
    });
  });
});
