import type { CanvasKit } from "canvaskit-wasm";
import { loadCanvasKit } from "../../scripts/catalog/canvasKit";
import { parsePathData } from "../../scripts/catalog/pathData";
import { skiaBounds } from "../../scripts/catalog/pathCheck";
import { findSticker, STICKER_CATEGORIES, STICKER_CATEGORY_LABELS, STICKERS } from ".";

let ck: CanvasKit;
beforeAll(async () => {
  ck = await loadCanvasKit();
});

// Shapes per sticker as the artwork has them; a conversion that drops or merges an element shows here.
const SHAPE_COUNTS: Record<string, number> = {
  "nota-musical": 1,
  "notas-musicales": 2,
  auriculares: 3,
  microfono: 3,
  guitarra: 15,
  teclado: 3,
  bateria: 12,
  disco: 3,
  fuego: 2,
  estrella: 1,
  brillos: 2,
  explosion: 3,
  ojos: 10,
  corazon: 1,
  "corazon-naranja": 1,
  "corazon-morado": 1,
  luna: 2,
  rayo: 1,
  estela: 2,
  "estrella-brillante": 2,
  ola: 2,
  flor: 8,
  gema: 5,
  corona: 17,
  confeti: 15,
  megafono: 5,
  reloj: 7,
  altavoz: 5,
  radio: 19,
  claqueta: 6,
  cohete: 6,
  calendario: 5,
};

const SLACK = 0.25;

describe("sticker catalogue", () => {
  it("holds 42 stickers with unique, stable-looking ids in category blocks", () => {
    expect(STICKERS).toHaveLength(42);
    const ids = STICKERS.map((s) => s.id);
    expect(new Set(ids).size).toBe(42);
    for (const id of ids) expect(id).toMatch(/^[a-z]+(-[a-z]+)*$/);
    // Display order keeps each category together, in the categories' order.
    const order = STICKERS.map((s) => STICKER_CATEGORIES.indexOf(s.category));
    expect(order).toEqual([...order].sort((a, b) => a - b));
    const counts = STICKER_CATEGORIES.map((c) => STICKERS.filter((s) => s.category === c).length);
    expect(counts).toEqual([8, 8, 8, 8, 10]);
    expect(STICKER_CATEGORIES.map((c) => STICKER_CATEGORY_LABELS[c])).toEqual([
      "Música",
      "Reacciones",
      "Ambiente",
      "Anuncio",
      "Formas",
    ]);
  });

  it("keeps keywords lower case and unaccented, the ñ aside", () => {
    for (const s of STICKERS) {
      for (const k of s.keywords) expect(k, s.id).toMatch(/^[a-zñ]+( [a-zñ]+)*$/);
    }
  });

  it("has the emoji artwork with its shape counts, colours and source", () => {
    const emoji = STICKERS.filter((s) => !s.monochrome);
    expect(emoji.map((s) => s.id)).toEqual(Object.keys(SHAPE_COUNTS));
    for (const s of emoji) {
      expect(s.shapes, s.id).toHaveLength(SHAPE_COUNTS[s.id]!);
      expect(s.source).toMatch(/^twemoji\/[0-9a-f]+\.svg$/);
      for (const shape of s.shapes) {
        expect(shape.color, s.id).toMatch(/^#[0-9a-f]{6}$/);
        expect(shape.evenOdd).toBe(false);
      }
    }
    // Colours as the graphic has them: "#FFF" of a group reaches the flower's petals.
    expect(findSticker("flor")!.shapes.map((s) => s.color)).toEqual([
      "#f4abba",
      ...Array(5).fill("#ffffff"),
      "#ea596e",
      "#ffcc4d",
    ]);
  });

  it("draws the own shapes in white alone, the ring by the even-odd rule", () => {
    const own = STICKERS.filter((s) => s.monochrome);
    expect(own.map((s) => s.category)).toEqual(Array(10).fill("formas"));
    for (const s of own) {
      expect(s.source).toBe("vantile");
      expect(s.shapes.map((x) => x.color)).toEqual(["#ffffff"]);
      expect(s.shapes[0]!.evenOdd).toBe(s.id === "forma-anillo");
    }
  });

  it("has path data that parses and stays on the 36 × 36 grid for every shape", () => {
    for (const s of STICKERS) {
      expect(s.viewBox).toEqual({ width: 36, height: 36 });
      for (const [i, shape] of s.shapes.entries()) {
        const where = `${s.id} shape ${i}`;
        expect(() => parsePathData(shape.d), where).not.toThrow();
        const b = skiaBounds(ck, shape.d);
        expect(b, where).not.toBeNull();
        // Some emoji art bleeds a hair over its grid; a wrong conversion lands far off.
        expect(b!.left, where).toBeGreaterThanOrEqual(-SLACK);
        expect(b!.top, where).toBeGreaterThanOrEqual(-SLACK);
        expect(b!.right, where).toBeLessThanOrEqual(36 + SLACK);
        expect(b!.bottom, where).toBeLessThanOrEqual(36 + SLACK);
        expect(b!.right - b!.left, where).toBeGreaterThan(0);
      }
    }
  });

  it("turns circles into closed paths of the same extent", () => {
    // The radio's big knob is the circle at (27.5, 18.5) of radius 5.5.
    const knob = findSticker("radio")!.shapes[3]!;
    const b = skiaBounds(ck, knob.d)!;
    for (const [got, want] of [
      [b.left, 22],
      [b.top, 13],
      [b.right, 33],
      [b.bottom, 24],
    ]) {
      expect(got).toBeCloseTo(want!, 4);
    }
    expect(knob.d.endsWith("Z")).toBe(true);
  });

  it("answers nothing for an id it does not hold", () => {
    expect(findSticker("forma-estrella")?.name).toBe("Estrella lisa");
    expect(findSticker("sticker-de-una-version-futura")).toBeUndefined();
    expect(findSticker("")).toBeUndefined();
  });
});
