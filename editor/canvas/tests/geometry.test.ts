import fc from "fast-check";
import type { Point, Rect } from "../geometry";
import {
  hitTest,
  hitTestBelow,
  marqueeSelect,
  pointInRotatedRect,
  rectCorners,
  rectsIntersect,
  rotateVector,
  rotatedBounds,
} from "../geometry";
import { handleAngle, handleAt, handlePoints } from "../handles";
import { board, box, doc, group, rounded, shape } from "./fixtures";

const coord = fc.double({ min: -2, max: 2, noNaN: true });
const side = fc.double({ min: 0.001, max: 2, noNaN: true });
const angle = fc.double({ min: -720, max: 720, noNaN: true });
const rectArb = fc.record({ x: coord, y: coord, width: side, height: side });
const pointArb = fc.record({
  x: fc.double({ min: -4, max: 4, noNaN: true }),
  y: fc.double({ min: -4, max: 4, noNaN: true }),
});

/** Point in a convex polygon given clockwise on the screen, by the sign of each edge's cross. */
function inPolygon(corners: readonly Point[], p: Point): "in" | "out" | "edge" {
  let sign = 0;
  for (let i = 0; i < corners.length; i++) {
    const a = corners[i]!;
    const b = corners[(i + 1) % corners.length]!;
    const cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const scale = Math.hypot(b.x - a.x, b.y - a.y);
    if (Math.abs(cross / scale) < 1e-9) return "edge";
    const s = Math.sign(cross);
    if (sign !== 0 && s !== sign) return "out";
    sign = s;
  }
  return "in";
}

describe("rotated boxes", () => {
  it("bounds hold every turned corner and touch the extreme ones", () => {
    fc.assert(
      fc.property(rectArb, angle, (rect, degrees) => {
        const b = rotatedBounds(rect, degrees);
        const corners = rectCorners(rect, degrees);
        for (const c of corners) {
          expect(c.x).toBeGreaterThanOrEqual(b.x - 1e-12);
          expect(c.y).toBeGreaterThanOrEqual(b.y - 1e-12);
          expect(c.x).toBeLessThanOrEqual(b.x + b.width + 1e-12);
          expect(c.y).toBeLessThanOrEqual(b.y + b.height + 1e-12);
        }
        expect(Math.min(...corners.map((c) => c.x))).toBeCloseTo(b.x, 12);
        expect(Math.max(...corners.map((c) => c.y))).toBeCloseTo(b.y + b.height, 12);
      }),
    );
  });

  it("a point is inside exactly when it lies in the polygon of the turned corners", () => {
    fc.assert(
      fc.property(rectArb, angle, pointArb, (rect, degrees, p) => {
        const where = inPolygon(rectCorners(rect, degrees), p);
        fc.pre(where !== "edge");
        expect(pointInRotatedRect(rect, degrees, p)).toBe(where === "in");
      }),
    );
  });

  it("the hit test finds the one element exactly where its turned box is", () => {
    fc.assert(
      fc.property(rectArb, angle, pointArb, (rect, degrees, p) => {
        // On a 16:9 artboard x is stretched by the aspect: the box is in fractions.
        const aspect = 16 / 9;
        const b = box(rect.x / aspect, rect.y, rect.width / aspect, rect.height);
        const project = doc(
          [shape("e1", b, { rotation: degrees })],
          [board("ab1", { a: 16, b: 9 }, "horizontal")],
        );
        const canvasRect: Rect = {
          x: b.x * aspect,
          y: b.y,
          width: b.width * aspect,
          height: b.height,
        };
        const where = inPolygon(rectCorners(canvasRect, degrees), p);
        fc.pre(where !== "edge");
        expect(hitTest(project, project.artboards[0]!, p)).toBe(where === "in" ? "e1" : null);
      }),
    );
  });

  it.each([
    ["0 degrees is the input itself", rotateVector({ x: 1, y: 2 }, 0), { x: 1, y: 2 }],
    [
      "90 degrees turns clockwise on the screen",
      rounded(rotateVector({ x: 1, y: 0 }, 90)),
      { x: 0, y: 1 },
    ],
    [
      "bounds of {0,0,2,1} at 90",
      rounded(rotatedBounds({ x: 0, y: 0, width: 2, height: 1 }, 90)),
      { x: 0.5, y: -0.5, width: 1, height: 2 },
    ],
  ])("%s", (_name, got, want) => {
    expect(got).toEqual(want);
  });

  it("keeps an unturned rect and its vector untouched (same object)", () => {
    const v = { x: 3, y: 4 };
    const r = { x: 0, y: 0, width: 1, height: 1 };
    expect(rotateVector(v, 0)).toBe(v);
    expect(rotatedBounds(r, 0)).toBe(r);
  });

  it("counts the border as inside, and slack grows the box", () => {
    const r = { x: 0, y: 0, width: 1, height: 1 };
    expect(pointInRotatedRect(r, 0, { x: 1, y: 0.5 })).toBe(true);
    expect(pointInRotatedRect(r, 0, { x: 1.05, y: 0.5 })).toBe(false);
    expect(pointInRotatedRect(r, 0, { x: 1.05, y: 0.5 }, 0.1)).toBe(true);
  });
});

describe("hit testing and marquee", () => {
  // Three stacked squares under (0.5, 0.5), bottom first.
  const stacked = doc([
    shape("abajo", box(0.3, 0.3, 0.4, 0.4)),
    shape("medio", box(0.35, 0.35, 0.3, 0.3)),
    shape("arriba", box(0.4, 0.4, 0.2, 0.2)),
    shape("lejos", box(0, 0, 0.1, 0.1)),
  ]);
  const ab = stacked.artboards[0]!;
  const p = { x: 0.5, y: 0.5 };

  it.each([
    [null, "arriba"],
    ["arriba", "medio"],
    ["medio", "abajo"],
    ["abajo", "arriba"],
    ["lejos", "arriba"],
  ])("steps down through the stack from %s to %s", (current, next) => {
    expect(hitTestBelow(stacked, ab, p, current)).toBe(next);
  });

  it("passes through locked and hidden elements and never answers a group", () => {
    const project = doc([
      shape("abajo", box(0.3, 0.3, 0.4, 0.4)),
      shape("oculto", box(0.3, 0.3, 0.4, 0.4), { visible: false }),
      shape("bloqueado", box(0.3, 0.3, 0.4, 0.4), { locked: true }),
      group("g", ["abajo"], box(0, 0, 1, 1)),
    ]);
    expect(hitTest(project, project.artboards[0]!, p)).toBe("abajo");
    expect(hitTest(project, project.artboards[0]!, { x: 0.9, y: 0.9 })).toBeNull();
  });

  it("hides an element only on the artboard whose override hides it", () => {
    const project = doc(
      [shape("e", box(0.3, 0.3, 0.4, 0.4))],
      [board("ab1"), board("ab2", { a: 1, b: 1 }, "vertical", { e: { visible: false } })],
    );
    expect(hitTest(project, project.artboards[0]!, p)).toBe("e");
    expect(hitTest(project, project.artboards[1]!, p)).toBeNull();
  });

  it("needs a positive overlap: shared edges do not intersect", () => {
    const a = { x: 0, y: 0, width: 1, height: 1 };
    expect(rectsIntersect(a, { x: 1, y: 0, width: 1, height: 1 })).toBe(false);
    expect(rectsIntersect(a, { x: 0.999, y: 0, width: 1, height: 1 })).toBe(true);
  });

  it("selects with a zero-size marquee only strictly inside the rotated bounds", () => {
    // A square turned 45 degrees: its bounds' corner region lies outside the square itself.
    const project = doc([shape("rombo", box(0.4, 0.4, 0.2, 0.2), { rotation: 45 })]);
    const ab2 = project.artboards[0]!;
    const half = 0.1 * Math.SQRT2;
    const nearCorner = { x: 0.5 - half + 0.01, y: 0.5 - half + 0.01, width: 0, height: 0 };
    expect(hitTest(project, ab2, nearCorner)).toBeNull();
    expect(marqueeSelect(project, ab2, nearCorner)).toEqual(["rombo"]);
    expect(marqueeSelect(project, ab2, { x: 0.5 - half, y: 0.3, width: 0, height: 0 })).toEqual([]);
  });

  it("lists marquee hits in document order, leaving out locked, hidden and groups", () => {
    const project = doc([
      shape("b", box(0.6, 0.6, 0.1, 0.1)),
      shape("a", box(0.1, 0.1, 0.1, 0.1)),
      shape("locked", box(0.1, 0.1, 0.1, 0.1), { locked: true }),
      shape("hidden", box(0.1, 0.1, 0.1, 0.1), { visible: false }),
      group("g", ["a", "b"]),
    ]);
    expect(
      marqueeSelect(project, project.artboards[0]!, { x: 0, y: 0, width: 1, height: 1 }),
    ).toEqual(["b", "a"]);
  });
});

describe("handles", () => {
  const r = { x: 0, y: 0, width: 1, height: 0.5 };

  it("places the rotate handle above or below the middle edge, along the box's axis", () => {
    const above = handlePoints(r, 0, 0.2).find((h) => h.kind === "rotate")!;
    const below = handlePoints(r, 0, 0.2, "below").find((h) => h.kind === "rotate")!;
    expect(rounded(above.point)).toEqual({ x: 0.5, y: -0.2 });
    expect(rounded(below.point)).toEqual({ x: 0.5, y: 0.7 });
    const turned = handlePoints(r, 90, 0.2).find((h) => h.kind === "rotate")!;
    expect(rounded(turned.point)).toEqual({ x: 0.95, y: 0.25 });
  });

  it("lets corners win over edges, and both over the rotate handle", () => {
    // A tiny box: every handle is within reach of its centre.
    const tiny = { x: 0, y: 0, width: 0.02, height: 0.02 };
    expect(handleAt(tiny, 0, { x: 0.01, y: 0.01 }, 0.5, 0.01)).toBe("nw");
    // Equal distance from "ne" and "e" grabs the corner.
    expect(handleAt(r, 0, { x: 1.05, y: 0.125 }, 0.2, 1)).toBe("ne");
    expect(handleAt(r, 0, { x: 0.5, y: -0.19 }, 0.05, 0.2)).toBe("rotate");
    expect(handleAt(r, 0, { x: 0.5, y: 0.25 }, 0.05, 0.2)).toBeNull();
  });

  it.each([
    ["e", 0, 0],
    ["se", 0, 45],
    ["s", 0, 90],
    ["sw", 0, 135],
    ["w", 0, 180],
    ["nw", 0, 225],
    ["n", 0, 270],
    ["ne", 0, 315],
    ["e", -30, 330],
    ["n", 90, 0],
  ] as const)("the %s handle at %d degrees points at %d", (kind, degrees, want) => {
    expect(handleAngle(kind, degrees)).toBeCloseTo(want, 9);
  });
});
