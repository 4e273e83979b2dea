import type { StickerDef } from "../../catalog";
import { fitViewBox, stickerLayers } from "../stickers";
import { stickerElement } from "./fixtures";

const sticker: StickerDef = {
  id: "prueba",
  name: "Prueba",
  category: "formas",
  keywords: [],
  monochrome: false,
  source: "vantile",
  viewBox: { width: 36, height: 36 },
  shapes: [
    { d: "M0 0h36v36H0Z", color: "#ff0000", evenOdd: false },
    { d: "M9 9h18v18H9Z", color: "#00ff00", evenOdd: true },
  ],
};
const box = { x: 0, y: 0, width: 72, height: 36 };

describe("fitViewBox", () => {
  it("makes the artwork as large as fits and centres it", () => {
    expect(
      fitViewBox({ width: 36, height: 36 }, { x: 10, y: 20, width: 200, height: 100 }),
    ).toEqual({
      scale: 100 / 36,
      dx: 60,
      dy: 20,
    });
  });
});

describe("stickerLayers", () => {
  it("draws only the fill layer, in the shapes' own colours, without outline or shadow", () => {
    expect(stickerLayers(stickerElement("s"), sticker, box, 1000)).toEqual([
      {
        placement: { scale: 1, dx: 18, dy: 0 },
        paints: [
          { color: "#ff0000", evenOdd: false, strokeWidth: 0, blur: 0 },
          { color: "#00ff00", evenOdd: true, strokeWidth: 0, blur: 0 },
        ],
        layerAlpha: null,
      },
    ]);
  });

  it("layers shadow, outline and a tinted fill, with the colours' alphas on whole layers", () => {
    const element = stickerElement("s", {
      tint: "#123456",
      outline: { color: "#ffffff80", width: 0.005 },
      shadow: { color: "#00000066", blur: 0.01, dx: 0.002, dy: 0.004 },
    });
    // Path units are pixels / 2 here; at k = 1000 the outline is 5 px, so it strokes 10 px.
    const layers = stickerLayers(element, sticker, { x: 0, y: 0, width: 144, height: 72 }, 1000);
    expect(layers).toEqual([
      {
        placement: { scale: 2, dx: 36 + 2, dy: 0 + 4 },
        paints: [
          { color: "#000000", evenOdd: false, strokeWidth: 5, blur: 5 },
          { color: "#000000", evenOdd: true, strokeWidth: 5, blur: 5 },
        ],
        layerAlpha: 0.4,
      },
      {
        placement: { scale: 2, dx: 36, dy: 0 },
        paints: [
          { color: "#ffffff", evenOdd: false, strokeWidth: 5, blur: 0 },
          { color: "#ffffff", evenOdd: true, strokeWidth: 5, blur: 0 },
        ],
        layerAlpha: 128 / 255,
      },
      {
        placement: { scale: 2, dx: 36, dy: 0 },
        paints: [
          { color: "#123456", evenOdd: false, strokeWidth: 0, blur: 0 },
          { color: "#123456", evenOdd: true, strokeWidth: 0, blur: 0 },
        ],
        layerAlpha: null,
      },
    ]);
    // The band outside the shapes is half the stroke, in pixels: 5.
    expect((layers[1].paints[0].strokeWidth * layers[1].placement.scale) / 2).toBe(5);
  });

  it("gives an outline of width 0 no layer, and an opaque shadow no group", () => {
    const element = stickerElement("s", {
      outline: { color: "#ffffff", width: 0 },
      shadow: { color: "#000000", blur: 0, dx: 0, dy: 0 },
    });
    const layers = stickerLayers(element, sticker, box, 1000);
    expect(layers).toHaveLength(2);
    expect(layers[0]).toMatchObject({
      layerAlpha: null,
      paints: [{ strokeWidth: 0, blur: 0 }, {}],
    });
  });
});
