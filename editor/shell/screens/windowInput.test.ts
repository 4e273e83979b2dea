import { describe, expect, it } from "vitest";
import { keyAction, planDrop, type DropInput } from "./windowInput";

const base: DropInput = {
  paths: [],
  position: null,
  devicePixelRatio: 1,
  projectOpen: true,
  canvas: null,
  primaryAspect: 1,
};

describe("planDrop", () => {
  it.each([
    [
      "the first of two project files",
      ["/a/uno.vantile", "/a/dos.VANTILE"],
      { kind: "open", path: "/a/uno.vantile" },
    ],
    [
      "a project file among images, whatever its place",
      ["/a/x.png", "/a/p.Vantile", "/a/y.jpg"],
      { kind: "open", path: "/a/p.Vantile" },
    ],
    [
      "only files of other kinds",
      ["/a/notas.txt", "/a/png", "/a/gif.vantile.bak"],
      { kind: "none" },
    ],
    [
      "images in their order, any letter case",
      ["/a/1.PNG", "/a/2.jpeg", "/a/3.WebP", "/a/4.gif", "/a/5.jpg"],
      {
        kind: "images",
        items: ["/a/1.PNG", "/a/2.jpeg", "/a/3.WebP", "/a/4.gif", "/a/5.jpg"].map((path) => ({
          path,
        })),
      },
    ],
  ])("opens or adds %s", (_what, paths, plan) => {
    expect(planDrop({ ...base, paths })).toEqual(plan);
  });

  it("ignores images while no project is open but still opens a project file", () => {
    expect(planDrop({ ...base, projectOpen: false, paths: ["/a/x.png"] })).toEqual({
      kind: "none",
    });
    expect(planDrop({ ...base, projectOpen: false, paths: ["/a/x.vantile"] })).toEqual({
      kind: "open",
      path: "/a/x.vantile",
    });
  });

  const canvas = { left: 100, top: 50, width: 320, height: 180 };
  it.each([
    // Physical pixels over a ratio of 2; the point is in canvas heights, x over the primary's ratio.
    ["the centre, at a pixel ratio of 2", { x: 520, y: 280 }, 2, 1, { x: 160 / 180, y: 0.5 }],
    [
      "the right edge of a 16:9 canvas, primary square",
      { x: 420, y: 140 },
      1,
      1,
      { x: 320 / 180, y: 0.5 },
    ],
    [
      "the same edge with a 4:5 primary",
      { x: 420, y: 140 },
      null,
      0.8,
      { x: 320 / 180 / 0.8, y: 0.5 },
    ],
    ["the top left corner", { x: 100, y: 50 }, 0, 1, { x: 0, y: 0 }],
  ])("places an image dropped on %s", (_what, position, dpr, primaryAspect, point) => {
    const plan = planDrop({
      ...base,
      paths: ["/a/x.png"],
      position,
      devicePixelRatio: dpr,
      canvas,
      primaryAspect,
    });
    expect(plan.kind).toBe("images");
    const item = plan.kind === "images" ? plan.items[0] : null;
    expect(item?.point?.x).toBeCloseTo(point.x, 9);
    expect(item?.point?.y).toBeCloseTo(point.y, 9);
  });

  it.each([
    ["outside the canvas", { x: 99, y: 100 }, canvas],
    ["without a canvas on screen", { x: 200, y: 100 }, null],
    ["on a canvas of no height", { x: 100, y: 50 }, { ...canvas, height: 0 }],
  ])("adds an image dropped %s without a point", (_what, position, box) => {
    expect(planDrop({ ...base, paths: ["/a/x.png"], position, canvas: box })).toEqual({
      kind: "images",
      items: [{ path: "/a/x.png" }],
    });
  });
});

describe("keyAction", () => {
  const key = (k: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean }> = {}) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    ...mods,
  });
  it.each([
    [key("+", { ctrlKey: true }), 3.9, { kind: "zoom", value: 4 }],
    [key("=", { metaKey: true }), 4, { kind: "zoom", value: 4 }],
    [key("=", { ctrlKey: true }), 1.1, { kind: "zoom", value: 1.35 }],
    [key("-", { ctrlKey: true }), 0.6, { kind: "zoom", value: 0.5 }],
    [key("-", { metaKey: true }), 0.5, { kind: "zoom", value: 0.5 }],
    [key("0", { ctrlKey: true }), 2.5, { kind: "zoom", value: 1 }],
    [key("?"), 1, { kind: "toggleShortcuts" }],
    [key("?", { ctrlKey: true }), 1, { kind: "toggleShortcuts" }],
    [key("+"), 1, { kind: "none" }],
    [key("0"), 1, { kind: "none" }],
  ])("%o at zoom %d gives %o", (event, zoom, action) => {
    expect(keyAction(event, zoom)).toEqual(action);
  });

  it("keeps the zoom on hundredths", () => {
    let zoom = 0.5;
    for (let i = 0; i < 14; i++) {
      const action = keyAction(key("+", { ctrlKey: true }), zoom + 0.003);
      if (action.kind === "zoom") zoom = action.value;
    }
    expect(zoom).toBe(4);
    expect(keyAction(key("-", { ctrlKey: true }), 1.337)).toEqual({ kind: "zoom", value: 1.09 });
  });
});
