import type { DragModifiers, DragStart } from "../drag";
import { beginGroupMove, dragChanged, dragTransform, normalizeDegrees } from "../drag";
import type { Rect } from "../geometry";
import { snapGuides, snapMove, snapOffset, snapTargets } from "../snapping";
import { board, box, doc, group, rounded, shape } from "./fixtures";

const plain: DragModifiers = { aspect: false, fromCenter: false, snap: true };
const artboardRect: Rect = { x: 0, y: 0, width: 1, height: 1 };

describe("snapping", () => {
  it.each([
    ["0.0099 away snaps", 0.0099, -0.0099],
    ["exactly at the threshold does not", 0.01, 0],
    ["beyond it does not", 0.02, 0],
  ])("a left edge %s onto the artboard's left edge", (_name, x, want) => {
    const rect = { x, y: 0.3, width: 0.2, height: 0.2 };
    expect(snapOffset(rect, [artboardRect], "x", 0.01)).toBeCloseTo(want, 12);
  });

  it("lets the start line win when start and centre are equally near different targets", () => {
    // Start 0.005 right of x = 0.3, centre 0.005 left of x = 0.4.
    const rect = { x: 0.305, y: 0, width: 0.18, height: 0.1 };
    const targets = [
      { x: 0.3, y: 0.5, width: 0, height: 0 },
      { x: 0.4, y: 0.5, width: 0, height: 0 },
    ];
    expect(snapOffset(rect, targets, "x", 0.01)).toBeCloseTo(-0.005, 12);
  });

  it("draws one guide per coinciding position, spanning the rect and its first target", () => {
    const rect = { x: 0.2, y: 0.1, width: 0.2, height: 0.1 };
    const targets = [
      { x: 0.2, y: 0.5, width: 0.3, height: 0.2 },
      { x: 0.1, y: 0.8, width: 0.1, height: 0.1 },
    ];
    expect(snapGuides(rect, targets, "x")).toEqual([
      { axis: "x", position: 0.2, start: 0.1, end: 0.7 },
    ]);
  });

  it("snaps both axes independently and shows the guides of the snapped place", () => {
    const rect = { x: 0.1, y: 0.1, width: 0.2, height: 0.2 };
    const { delta, guides } = snapMove(
      { x: -0.096, y: 0.696 },
      { rect, targets: [artboardRect], threshold: 0.01 },
    );
    expect(rounded(delta)).toEqual({ x: -0.1, y: 0.7 });
    expect(guides.map((g) => [g.axis, g.position])).toEqual([
      ["x", 0],
      ["y", 1],
    ]);
  });

  it("takes the artboard and the visible non-group elements other than the excluded", () => {
    const project = doc(
      [
        shape("yo", box(0, 0, 0.1, 0.1)),
        shape("otro", box(0.5, 0.5, 0.1, 0.1)),
        shape("oculto", box(0.2, 0.2, 0.1, 0.1), { visible: false }),
        shape("bloqueado", box(0.7, 0.7, 0.1, 0.1), { locked: true }),
        group("g", ["yo", "otro"]),
      ],
      [board("ab1", { a: 16, b: 9 }, "horizontal")],
    );
    const targets = rounded(snapTargets(project, project.artboards[0]!, "yo"));
    expect(targets).toEqual(
      rounded([
        { x: 0, y: 0, width: 16 / 9, height: 1 },
        { x: (0.5 * 16) / 9, y: 0.5, width: (0.1 * 16) / 9, height: 0.1 },
        { x: (0.7 * 16) / 9, y: 0.7, width: (0.1 * 16) / 9, height: 0.1 },
      ]),
    );
  });
});

describe("drag transforms", () => {
  const start = (kind: DragStart["kind"], rect: Rect, rotation = 0): DragStart => ({
    kind,
    rect,
    rotation,
    pointer: { x: 0, y: 0 },
  });
  const opts = { targets: [artboardRect], threshold: 0.01 };

  it("moves without snapping or guides while Cmd or Ctrl is held", () => {
    const s = start("move", { x: 0.1, y: 0.1, width: 0.2, height: 0.2 });
    const snapped = dragTransform(s, { x: -0.095, y: 0 }, plain, opts);
    const free = dragTransform(s, { x: -0.095, y: 0 }, { ...plain, snap: false }, opts);
    expect(rounded(snapped.rect.x)).toBe(0);
    expect(snapped.guides.length).toBeGreaterThan(0);
    expect(rounded(free.rect.x)).toBe(0.005);
    expect(free.guides).toEqual([]);
  });

  it("snaps a turned element by its bounds while its own rect moves the same amount", () => {
    const s = start("move", { x: 0.3, y: 0.3, width: 0.2, height: 0.2 }, 45);
    const half = 0.1 * Math.SQRT2;
    // Bring the bounds' left edge 0.005 from the artboard's left edge.
    const r = dragTransform(s, { x: -(0.4 - half) + 0.005, y: 0 }, plain, opts);
    expect(r.rect.x + 0.1 - half).toBeCloseTo(0, 12);
    expect(r.rotation).toBe(45);
  });

  it.each([
    [
      "se with Shift scales both sides by the larger change",
      "se",
      { x: 0.1, y: 0.02 },
      { aspect: true },
      { x: 0, y: 0, width: 0.5, height: 0.25 },
    ],
    [
      "se with Shift and Alt counts twice about the centre",
      "se",
      { x: 0.1, y: 0.02 },
      { aspect: true, fromCenter: true },
      { x: -0.1, y: -0.05, width: 0.6, height: 0.3 },
    ],
    [
      "n changes the height only, holding the bottom",
      "n",
      { x: 0.3, y: -0.1 },
      {},
      { x: 0, y: -0.1, width: 0.4, height: 0.3 },
    ],
    [
      "e past the w side leaves 0.01 with w in place",
      "e",
      { x: -2, y: 0 },
      {},
      { x: 0, y: 0, width: 0.01, height: 0.2 },
    ],
    [
      "w with Shift keeps the aspect by the width",
      "w",
      { x: -0.2, y: 0 },
      { aspect: true },
      { x: -0.2, y: -0.05, width: 0.6, height: 0.3 },
    ],
  ] as const)("resizes: %s", (_name, kind, pointer, mods, want) => {
    const s = start(kind, { x: 0, y: 0, width: 0.4, height: 0.2 });
    const r = dragTransform(s, pointer, { ...plain, ...mods }, opts);
    expect(rounded(r.rect)).toEqual(want);
    expect(r.guides).toEqual([]);
  });

  it("widens an element turned 90 degrees when its e handle is dragged down the screen", () => {
    const s = start("e", { x: 0, y: 0, width: 0.4, height: 0.2 }, 90);
    const r = dragTransform(s, { x: 0, y: 0.1 }, plain, opts);
    expect(r.rect.width).toBeCloseTo(0.5, 12);
    // The w side stays put on the screen: the centre moves down by half the growth.
    expect(r.rect.y + r.rect.height / 2).toBeCloseTo(0.1 + 0.05, 12);
  });

  it.each([
    [7.4, 0],
    [7.5, 15],
    [-7.5, 0],
    [352.6, 0],
    [-20, 345],
  ])("rotates with Shift: %d degrees steps to %d", (degrees, want) => {
    // The pointer turns a quarter about the centre from where the element already stood at
    // `degrees - 90`, so the raw angle is exactly `degrees`.
    const rect = { x: -0.5, y: -0.5, width: 1, height: 1 };
    const s = { kind: "rotate" as const, rect, rotation: degrees - 90, pointer: { x: 1, y: 0 } };
    const r = dragTransform(s, { x: 0, y: 1 }, { ...plain, aspect: true }, opts);
    expect(r.rotation).toBe(want);
    expect(r.rect).toBe(rect);
  });

  it.each([
    [-30, 330],
    [360, 0],
    [720.5, 0.5],
  ])("normalises %d degrees to %d", (degrees, want) => {
    expect(normalizeDegrees(degrees)).toBeCloseTo(want, 12);
  });

  it("counts a change only beyond 1e-6", () => {
    const s = start("move", { x: 0, y: 0, width: 1, height: 1 });
    expect(dragChanged(s, { x: 1e-6, y: 0, width: 1, height: 1 }, 0)).toBe(false);
    expect(dragChanged(s, { x: 1.1e-6, y: 0, width: 1, height: 1 }, 0)).toBe(true);
    expect(dragChanged(s, s.rect, 1.1e-6)).toBe(true);
  });

  it("moves a selection whose only unlocked member is hidden", () => {
    const project = doc([
      shape("oculto", box(0.1, 0.1, 0.1, 0.1), { visible: false }),
      shape("fijo", box(0.5, 0.5, 0.1, 0.1), { locked: true }),
      group("g", ["oculto", "fijo"]),
    ]);
    const move = beginGroupMove(project, project.artboards[0]!, ["oculto", "fijo", "g", "nadie"], {
      x: 0,
      y: 0,
    });
    expect(move?.ids).toEqual(["oculto"]);
    expect(rounded(move?.rect)).toEqual({ x: 0.1, y: 0.1, width: 0.1, height: 0.1 });
    expect(beginGroupMove(project, project.artboards[0]!, ["fijo"], { x: 0, y: 0 })).toBeNull();
  });
});
