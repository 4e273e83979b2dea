import type { FitMode } from "../../model";
import { fitImage } from "../fitImage";

const square = { x: 0, y: 0, width: 100, height: 100 };

describe("fitImage", () => {
  it.each<[string, number, number, typeof square, FitMode, object]>([
    [
      "cover crops a wide image's sides",
      400,
      200,
      square,
      "cover",
      {
        source: { x: 100, y: 0, width: 200, height: 200 },
        dest: square,
      },
    ],
    [
      "cover crops a tall image's top and bottom",
      200,
      400,
      square,
      "cover",
      {
        source: { x: 0, y: 100, width: 200, height: 200 },
        dest: square,
      },
    ],
    [
      "contain centres a wide image vertically",
      400,
      200,
      square,
      "contain",
      {
        source: { x: 0, y: 0, width: 400, height: 200 },
        dest: { x: 0, y: 25, width: 100, height: 50 },
      },
    ],
    [
      "contain centres a tall image horizontally",
      200,
      400,
      { x: 10, y: 10, width: 100, height: 100 },
      "contain",
      {
        source: { x: 0, y: 0, width: 200, height: 400 },
        dest: { x: 35, y: 10, width: 50, height: 100 },
      },
    ],
    [
      "fill stretches",
      400,
      200,
      square,
      "fill",
      {
        source: { x: 0, y: 0, width: 400, height: 200 },
        dest: square,
      },
    ],
    [
      "an image without size is stretched",
      0,
      200,
      square,
      "cover",
      {
        source: { x: 0, y: 0, width: 0, height: 200 },
        dest: square,
      },
    ],
    [
      "an empty destination gets the whole image",
      400,
      200,
      { x: 5, y: 5, width: 0, height: 10 },
      "contain",
      {
        source: { x: 0, y: 0, width: 400, height: 200 },
        dest: { x: 5, y: 5, width: 0, height: 10 },
      },
    ],
    [
      "equal ratios need no fitting",
      300,
      150,
      { x: 0, y: 0, width: 100, height: 50 },
      "contain",
      {
        source: { x: 0, y: 0, width: 300, height: 150 },
        dest: { x: 0, y: 0, width: 100, height: 50 },
      },
    ],
  ])("%s", (_name, iw, ih, dest, mode, expected) => {
    expect(fitImage(iw, ih, dest, mode)).toEqual(expected);
  });
});
