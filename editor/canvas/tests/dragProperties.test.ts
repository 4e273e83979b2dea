// Properties of the drag transforms over random boxes, turns and pointer movements.
import fc from "fast-check";
import type { DragStart } from "../drag";
import { MIN_BOX_SIDE, dragTransform } from "../drag";
import type { Point, Rect } from "../geometry";
import { rectCentre, rotateVector } from "../geometry";
import type { ResizeHandleKind } from "../handles";
import { HANDLE_DIRECTIONS, HANDLE_ORDER } from "../handles";
import { snapMove } from "../snapping";

const num = (min: number, max: number) => fc.double({ min, max, noNaN: true });
const rectArb = fc.record({
  x: num(-1, 1),
  y: num(-1, 1),
  width: num(0.05, 1),
  height: num(0.05, 1),
});
const pointArb = fc.record({ x: num(-0.5, 0.5), y: num(-0.5, 0.5) });
const handleArb = fc.constantFrom(...HANDLE_ORDER);
const free = { aspect: false, fromCenter: false, snap: false };
const opts = { targets: [], threshold: 0 };

/** Where the point opposite a handle lies on the screen (a corner, or an edge's middle). */
function opposite(rect: Rect, degrees: number, kind: ResizeHandleKind): Point {
  const dir = HANDLE_DIRECTIONS[kind];
  const c = rectCentre(rect);
  const v = rotateVector({ x: (-dir.x * rect.width) / 2, y: (-dir.y * rect.height) / 2 }, degrees);
  return { x: c.x + v.x, y: c.y + v.y };
}

describe("drag transforms over random boxes", () => {
  it("keeps the side or corner opposite the handle still on the screen", () => {
    fc.assert(
      fc.property(rectArb, num(-360, 360), handleArb, pointArb, (rect, degrees, kind, delta) => {
        const start: DragStart = { kind, rect, rotation: degrees, pointer: { x: 0, y: 0 } };
        const r = dragTransform(start, delta, free, opts);
        const dir = HANDLE_DIRECTIONS[kind];
        // The pin holds on each axis the handle moves, clamped or not, and the centre line on
        // the axis it leaves alone.
        const before = opposite(rect, degrees, kind);
        const after = opposite(r.rect, degrees, kind);
        expect(after.x).toBeCloseTo(before.x, 9);
        expect(after.y).toBeCloseTo(before.y, 9);
        expect(r.rect.width).toBeGreaterThanOrEqual(MIN_BOX_SIDE);
        expect(r.rect.height).toBeGreaterThanOrEqual(MIN_BOX_SIDE);
        if (dir.x === 0) expect(r.rect.width).toBe(rect.width);
        if (dir.y === 0) expect(r.rect.height).toBe(rect.height);
        expect(r.rotation).toBe(degrees);
      }),
    );
  });

  it("grows about the centre with Alt and keeps the aspect with Shift", () => {
    fc.assert(
      fc.property(rectArb, num(-360, 360), handleArb, pointArb, (rect, degrees, kind, delta) => {
        const start: DragStart = { kind, rect, rotation: degrees, pointer: { x: 0, y: 0 } };
        const r = dragTransform(start, delta, { ...free, aspect: true, fromCenter: true }, opts);
        const c0 = rectCentre(rect);
        const c1 = rectCentre(r.rect);
        expect(c1.x).toBeCloseTo(c0.x, 9);
        expect(c1.y).toBeCloseTo(c0.y, 9);
        const clamped = r.rect.width === MIN_BOX_SIDE || r.rect.height === MIN_BOX_SIDE;
        if (!clamped) expect(r.rect.width / r.rect.height).toBeCloseTo(rect.width / rect.height, 9);
      }),
    );
  });

  it("snaps a move by less than the threshold on each axis, or not at all", () => {
    const targets = [
      { x: 0, y: 0, width: 1, height: 1 },
      { x: 0.3, y: 0.6, width: 0.2, height: 0.1 },
    ];
    fc.assert(
      fc.property(rectArb, pointArb, num(0.001, 0.05), (rect, delta, threshold) => {
        const snapped = snapMove(delta, { rect, targets, threshold }).delta;
        expect(Math.abs(snapped.x - delta.x)).toBeLessThan(threshold);
        expect(Math.abs(snapped.y - delta.y)).toBeLessThan(threshold);
      }),
    );
  });
});
