import { galleryEntries } from "../../canvas";
import { GALLERY_DRAG_TYPE } from "../../panels";
import { artboard, project, shapeElement } from "../../model/testing";
import type { Element } from "../../model";
import { galleryDropOp } from "./galleryDrop";

const dataOf = (key: string) => ({
  getData: (type: string) => (type === GALLERY_DRAG_TYPE ? key : ""),
});

describe("a gallery piece dropped on the canvas", () => {
  // A 0.5 × 0.2 shape: its copy's box is centred on the point of the primary artboard.
  const shape = shapeElement("s1");
  const square = project([shape]);
  const widePrimary = project([shape], [artboard("ab1", { a: 16, b: 9 }, "horizontal")]);
  // The canvas on screen shows a 16:9 artboard, but the primary is square: x uses the primary.
  const squarePrimaryWideShown = project(
    [shape],
    [artboard("ab1"), artboard("ab2", { a: 16, b: 9 }, "horizontal")],
  );

  it.each([
    ["the square's centre", square, { x: 0.5, y: 0.5 }, { x: 0.25, y: 0.4 }],
    ["the wide primary's centre", widePrimary, { x: 8 / 9, y: 0.5 }, { x: 0.25, y: 0.4 }],
    ["the right edge, primary square", squarePrimaryWideShown, { x: 1, y: 1 }, { x: 0.75, y: 0.9 }],
  ])("centres a new copy on %s", (_, doc, point, corner) => {
    const key = galleryEntries(doc)[0]!.key;
    const made = galleryDropOp(doc, dataOf(key), point);
    expect(made).not.toBeNull();
    const op = made!.op as { type: string; element: Element; index: number };
    expect(op.type).toBe("element.add");
    expect(op.index).toBe(doc.elements.length);
    expect(op.element.id).toBe(made!.id);
    expect(op.element.id).not.toBe(shape.id);
    expect(op.element.box.x).toBeCloseTo(corner.x, 10);
    expect(op.element.box.y).toBeCloseTo(corner.y, 10);
    expect([op.element.box.width, op.element.box.height]).toEqual([0.5, 0.2]);
  });

  it.each([
    ["no gallery data", null],
    ["empty gallery data", dataOf("")],
    ["a key of no entry", dataOf("nada")],
  ])("does nothing with %s", (_, data) => {
    expect(galleryDropOp(square, data, { x: 0.5, y: 0.5 })).toBeNull();
  });
});
