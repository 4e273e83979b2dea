import { ditherFrame } from "./dither";
import { nearestColorLookup } from "./palette";

const BW = Uint8Array.of(0, 0, 0, 255, 255, 255);
const grey = (v: number) => [v, v, v, 255];
const T = [0, 0, 0, 0];

describe("Floyd–Steinberg", () => {
  it.each([
    ["carries 7/16 to the right", 2, 1, [grey(100), grey(100)], [0, 1]],
    ["carries 5/16 downwards", 1, 2, [grey(100), grey(100)], [0, 1]],
    [
      "lets a transparent pixel neither take nor pass error",
      3,
      1,
      [grey(100), T, grey(100)],
      [0, 0, 0],
    ],
    ["clamps before looking up", 2, 1, [grey(250), grey(250)], [1, 1]],
  ])("%s", (_name, w, h, pixels, indices) => {
    expect(Array.from(ditherFrame(Uint8Array.from(pixels.flat()), w, h, BW))).toEqual(indices);
  });

  it("refuses pixels that do not match the size", () => {
    expect(() => ditherFrame(new Uint8Array(12), 2, 2, BW)).toThrow(
      new RangeError("los píxeles no cuadran con el ancho y el alto dados"),
    );
  });
});

describe("nearest colour", () => {
  it("prefers exact colours, then lets the first answer in a 15-bit key stand", () => {
    const nearest = nearestColorLookup(Uint8Array.of(0, 0, 0, 10, 10, 10, 10, 10, 10));
    expect(nearest(10, 10, 10)).toBe(1); // exact: lowest index
    expect(nearest(4, 4, 4)).toBe(0);
    // Same key as (4, 4, 4): the cached answer, though 10 is nearer.
    expect(nearest(7, 7, 7)).toBe(0);
    expect(nearest(9, 9, 9)).toBe(1); // another key
  });
});
