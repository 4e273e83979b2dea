import type { StickerDef } from "../../catalog";
import { STICKERS } from "../../catalog";
import {
  STICKER_STYLES,
  createBadgesElement,
  createImageElement,
  createShapeElement,
  createStickerElement,
  createTextElement,
} from "../factories";
import { rounded } from "./fixtures";

const ID = /^[0-9a-z]{16}$/;

describe("element factories", () => {
  it.each([
    ["a square image on 16:9", 1, 16 / 9, { x: 0.303125, y: 0.15, width: 0.39375, height: 0.7 }],
    [
      "a 16:9 image on 9:16",
      16 / 9,
      9 / 16,
      { x: 0.15, y: 0.3892578125, width: 0.7, height: 0.221484375 },
    ],
  ])("fits %s into 70 % of the artboard, centred", (_name, imageAspect, artboardAspect, want) => {
    const e = createImageElement("asset", { imageAspect, artboardAspect });
    expect(rounded(e.box)).toEqual(rounded(want));
    expect(e).toMatchObject({
      name: "Imagen",
      type: "image",
      assetId: "asset",
      cornerRadius: 0,
      slot: "free",
    });
  });

  it("makes a sticker 22 % of the height tall for the artboard, with its finish", () => {
    const square: StickerDef = {
      ...STICKERS[0]!,
      viewBox: { width: 10, height: 10 },
      monochrome: true,
    };
    const e = createStickerElement(square, { artboardAspect: 9 / 16, style: "pegatina" });
    expect(e.box.x).toBeCloseTo(0.304444444, 8);
    expect(e.box.y).toBeCloseTo(0.39, 12);
    expect(e.box.width).toBeCloseTo(0.391111111, 8);
    expect(e.box.height).toBe(0.22);
    expect(e).toMatchObject({
      stockId: square.id,
      name: square.name,
      tint: "#ffffff",
      ...STICKER_STYLES.pegatina,
    });
    const coloured = createStickerElement({ ...square, monochrome: false }, { artboardAspect: 1 });
    expect(coloured).toMatchObject({ tint: null, outline: null, shadow: null });
  });

  it.each([
    ["   ", "Texto"],
    ["  Ya disponible \n", "Ya disponible"],
  ])("names a text of %j %j", (text, name) => {
    const e = createTextElement(text);
    expect(e.name).toBe(name);
    expect(e.text).toBe(text);
  });

  it("gives every element fresh ids and its own copies of the defaults", () => {
    const a = createTextElement("a");
    const b = createTextElement("b");
    expect(a.id).toMatch(ID);
    expect(a.id).not.toBe(b.id);
    expect(a.style).not.toBe(b.style);
    const badges = createBadgesElement();
    expect(badges).toMatchObject({
      name: "Plataformas",
      platforms: ["spotify", "ytmusic"],
      iconVariant: "white",
      slot: "platforms",
      constraints: { horizontal: "center", vertical: "bottom", scale: "fit" },
    });
    expect(Object.isFrozen(badges.platforms)).toBe(false);
  });

  it("makes a line a stroke without fill, thinner than other shapes", () => {
    expect(createShapeElement("line")).toMatchObject({
      name: "Línea",
      fill: null,
      stroke: { color: "#ffffff", width: 0.006 },
      box: { x: 0.3, y: 0.35, width: 0.4, height: 0.02 },
    });
    expect(createShapeElement("ellipse")).toMatchObject({
      name: "Elipse",
      fill: { type: "solid", color: "#ffffff" },
      stroke: null,
      box: { height: 0.3 },
    });
  });
});
