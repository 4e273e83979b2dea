import {
  applyOperation,
  deriveBox,
  layoutArtboardElements,
  layoutBoxForArtboard,
  placeAlongAxis,
  toPixelRect,
} from "./index";
import type { Artboard, Box, Constraints, ElementPlacement } from "./index";
import { artboard, project, textElement } from "./testing";

const square = artboard("cuadrado");
const story = artboard("story", { a: 16, b: 9 }, "vertical");
const banner = artboard("banner", { a: 16, b: 9 }, "horizontal");
const box: Box = { x: 0.25, y: 0.4, width: 0.5, height: 0.2 };

function placed(constraints: Constraints, on: Artboard): ElementPlacement {
  const el = textElement("e", { box, constraints });
  return layoutBoxForArtboard(project([el], [square, story, banner]), on, el);
}

function expectPlacement(actual: ElementPlacement, b: number[], scale: number): void {
  const got = [actual.box.x, actual.box.y, actual.box.width, actual.box.height];
  got.forEach((v, i) => expect(v).toBeCloseTo(b[i]!, 12));
  expect(actual.scale).toBeCloseTo(scale, 12);
}

describe("layoutBoxForArtboard from a square primary", () => {
  it.each<[string, Constraints, Artboard, number[], number]>([
    [
      "centre fit on 9:16",
      { horizontal: "center", vertical: "middle", scale: "fit" },
      story,
      [0.25, 0.44375, 0.5, 0.1125],
      0.5625,
    ],
    [
      "centre fit on 16:9",
      { horizontal: "center", vertical: "middle", scale: "fit" },
      banner,
      [0.359375, 0.4, 0.28125, 0.2],
      1,
    ],
    [
      "left top on 16:9",
      { horizontal: "left", vertical: "top", scale: "fit" },
      banner,
      [0.140625, 0.4, 0.28125, 0.2],
      1,
    ],
    [
      "left top on 9:16",
      { horizontal: "left", vertical: "top", scale: "fit" },
      story,
      [0.25, 0.225, 0.5, 0.1125],
      0.5625,
    ],
    [
      "right bottom on 16:9",
      { horizontal: "right", vertical: "bottom", scale: "fit" },
      banner,
      [0.578125, 0.4, 0.28125, 0.2],
      1,
    ],
    [
      "right bottom on 9:16",
      { horizontal: "right", vertical: "bottom", scale: "fit" },
      story,
      [0.25, 0.6625, 0.5, 0.1125],
      0.5625,
    ],
    [
      "stretch fit on 9:16",
      { horizontal: "stretch", vertical: "stretch", scale: "fit" },
      story,
      [0.25, 0.4, 0.5, 0.2],
      0.5625,
    ],
    [
      "stretch width on 16:9",
      { horizontal: "stretch", vertical: "stretch", scale: "width" },
      banner,
      [0.25, 0.4, 0.5, 0.2],
      16 / 9,
    ],
    [
      "centre height on 9:16",
      { horizontal: "center", vertical: "middle", scale: "height" },
      story,
      [1 / 18, 0.4, 16 / 18, 0.2],
      1,
    ],
    [
      "centre width on 16:9",
      { horizontal: "center", vertical: "middle", scale: "width" },
      banner,
      [0.25, 0.4 - 0.2 * (7 / 18), 0.5, 0.2 * (16 / 9)],
      16 / 9,
    ],
  ])("%s", (_, constraints, on, expected, scale) => {
    expectPlacement(placed(constraints, on), expected, scale);
  });

  it("keeps the own box exactly on the primary and on a format of the same shape", () => {
    const twin = artboard("gemelo");
    for (const scale of ["fit", "height", "width"] as const) {
      for (const on of [square, twin]) {
        const el = textElement("e", {
          box,
          constraints: { horizontal: "right", vertical: "bottom", scale },
        });
        const p = layoutBoxForArtboard(project([el], [square, story, twin]), on, el);
        expect(p).toEqual({ box, visible: true, scale: 1 });
      }
    }
  });
});

describe("overrides", () => {
  const el = textElement("e", { box });
  const overrideBox: Box = { x: 0.1, y: 0.1, width: 0.3, height: 0.4 };

  it("hides with a visible-only override on that format alone, still deriving the box", () => {
    const hiding = { ...story, overrides: { e: { visible: false } } };
    const doc = project([el], [square, hiding, banner]);
    const there = layoutBoxForArtboard(doc, hiding, el);
    expect(there.visible).toBe(false);
    expectPlacement(there, [0.25, 0.44375, 0.5, 0.1125], 0.5625);
    expect(layoutBoxForArtboard(doc, banner, el).visible).toBe(true);
    expect(layoutBoxForArtboard(doc, square, el).visible).toBe(true);
  });

  it("scales an override box by its height over the element's own height", () => {
    const moved = { ...story, overrides: { e: { box: overrideBox } } };
    const doc = project([el], [square, moved]);
    expect(layoutBoxForArtboard(doc, moved, el)).toEqual({
      box: overrideBox,
      visible: true,
      scale: 2,
    });
    const flat = textElement("e", { box: { ...box, height: 0 } });
    expect(layoutBoxForArtboard(project([flat], [square, moved]), moved, flat).scale).toBe(1);
  });

  it("uses a primary override as it is while other formats derive from the own box", () => {
    const primary = { ...square, overrides: { e: { box: overrideBox, visible: false } } };
    const doc = project([el], [primary, story]);
    expect(layoutBoxForArtboard(doc, primary, el)).toEqual({
      box: overrideBox,
      visible: false,
      scale: 1,
    });
    const derived = layoutBoxForArtboard(doc, story, el);
    expect(derived.visible).toBe(true);
    expectPlacement(derived, [0.25, 0.44375, 0.5, 0.1125], 0.5625);
  });

  it("ignores overrides of other elements and inherited object keys", () => {
    const odd = textElement("constructor", { box });
    const other = { ...banner, overrides: { x: { visible: false } } };
    const p = layoutBoxForArtboard(project([odd], [square, other]), other, odd);
    expect(p.visible).toBe(true);
  });
});

describe("formats outside the project and a new primary", () => {
  it("lays a temporary artboard out by the constraints", () => {
    const el = textElement("e", { box });
    const temporary = artboard("temporal-x", { a: 3, b: 2 }, "vertical");
    const p = layoutBoxForArtboard(project([el], [square]), temporary, el);
    expectPlacement(p, [0.25, 0.4 + 0.1 * (1 - 2 / 3), 0.5, 0.2 * (2 / 3)], 2 / 3);
  });

  it("after setPrimary reads own boxes on the new primary and derives the old one", () => {
    const el = textElement("e", { box });
    const before = project([el], [square, story]);
    const after = applyOperation(before, {
      type: "artboard.setPrimary",
      before: "cuadrado",
      after: "story",
    });
    expect(layoutBoxForArtboard(after, story, el)).toEqual({ box, visible: true, scale: 1 });
    // From 0.5625 to 1 the centred element keeps its size in heights and moves to the middle.
    expectPlacement(
      layoutBoxForArtboard(after, square, el),
      [0.5 - 0.5625 * 0.25, 0.4, 0.5625 * 0.5, 0.2],
      1,
    );
  });

  it("fails to derive without a primary artboard, naming the project", () => {
    const el = textElement("e", { box });
    const doc = { ...project([el], [square, story]), primaryArtboardId: "ninguno" };
    expect(() => layoutBoxForArtboard(doc, story, el)).toThrow(
      "Proyecto proyecto00000001 sin artboard principal",
    );
  });

  it("lays every element out in document order", () => {
    const doc = project([textElement("a"), textElement("b", { visible: false })], [square, story]);
    expect(layoutArtboardElements(doc, story).map((p) => p.visible)).toEqual([true, false]);
  });
});

describe("axis helpers", () => {
  it.each([
    ["stretch", 2, 4],
    ["start", 0.5, 1],
    ["end", 8, 1],
    ["center", 4.25, 1],
  ] as const)("places along the axis with %s", (anchor, pos, size) => {
    expect(placeAlongAxis(1, 2, 5, 10, 0.5, anchor)).toEqual({ pos, size });
  });

  it("gives the box back with scale 1 for equal aspects whatever the constraints", () => {
    const odd: Box = { x: 0.1, y: 0.7, width: 0.3, height: 0.1 };
    expect(
      deriveBox(odd, { horizontal: "center", vertical: "bottom", scale: "width" }, 0.8, 0.8),
    ).toEqual({
      box: odd,
      scale: 1,
    });
  });

  it("turns a box into pixels", () => {
    expect(toPixelRect(box, 1080, 1920)).toEqual({ x: 270, y: 768, width: 540, height: 384 });
  });
});
