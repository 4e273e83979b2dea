import type { Animation, Element } from "../../model";
import { findSticker } from "../../catalog";
import { paintArtboard } from "../scenePainter";
import type { PainterCall } from "../recordingPainter";
import { RecordingPainter } from "../recordingPainter";
import { contentCalls, rounded } from "./calls";
import {
  artboard,
  ASSET,
  groupElement,
  imageElement,
  project,
  shapeElement,
  stickerElement,
  TEXT_STYLE,
  textElement,
} from "./fixtures";

const W = 1000;
const H = 1000;

function paint(elements: Element[], timeMs?: number): RecordingPainter {
  const doc = project(elements);
  const painter = new RecordingPainter(W, H);
  paintArtboard(doc, doc.artboards[0], painter, timeMs === undefined ? {} : { timeMs });
  expect(painter.depth).toBe(0);
  return painter;
}

const BOX_200x100 = { x: 0.1, y: 0.2, width: 0.2, height: 0.1 };
const L = { x: 0, y: 0, width: 200, height: 100 };
const anim = (fields: Partial<Animation>): Animation => ({
  kind: "pulse",
  durationMs: 2000,
  phase: 0,
  easing: "easeInOut",
  intensity: 1,
  ...fields,
});

describe("paintArtboard: content by element kind", () => {
  const circle = findSticker("forma-circulo")!;
  const cases: Array<[string, Element, PainterCall[]]> = [
    [
      "rect with fill, stroke and radius 0.25",
      shapeElement("r", {
        box: BOX_200x100,
        cornerRadius: 0.25,
        stroke: { color: "#00ff00", width: 0.01 },
      }),
      [
        { op: "drawRect", rect: L, paint: { kind: "solid", color: "#ff0000" }, cornerRadius: 25 },
        {
          op: "drawStroke",
          rect: L,
          color: "#00ff00",
          width: 10,
          cornerRadius: 25,
          ellipse: false,
        },
      ],
    ],
    [
      "rect with stroke only",
      shapeElement("r", {
        box: BOX_200x100,
        fill: null,
        stroke: { color: "#00ff00", width: 0.01 },
      }),
      [{ op: "drawStroke", rect: L, color: "#00ff00", width: 10, cornerRadius: 0, ellipse: false }],
    ],
    [
      "ellipse ignores the corner radius",
      shapeElement("e", {
        box: BOX_200x100,
        shape: "ellipse",
        cornerRadius: 0.3,
        stroke: { color: "#00ff00", width: 0.01 },
      }),
      [
        { op: "drawEllipse", rect: L, paint: { kind: "solid", color: "#ff0000" } },
        { op: "drawStroke", rect: L, color: "#00ff00", width: 10, cornerRadius: 0, ellipse: true },
      ],
    ],
    [
      "line across the middle of its box",
      shapeElement("l", {
        box: BOX_200x100,
        shape: "line",
        stroke: { color: "#0000ff", width: 0.004 },
      }),
      [
        {
          op: "drawLine",
          from: { x: 0, y: 50 },
          to: { x: 200, y: 50 },
          color: "#0000ff",
          width: 4,
        },
      ],
    ],
    ["line without a stroke, even with a fill", shapeElement("l", { shape: "line" }), []],
    [
      "text in pixels, upper-cased",
      textElement("t", {
        box: BOX_200x100,
        text: "hola",
        style: {
          ...TEXT_STYLE,
          transform: "uppercase",
          stroke: { color: "#000000", width: 0.002 },
          shadow: { color: "#00000080", blur: 0.01, dx: 0.003, dy: -0.004 },
        },
      }),
      [
        {
          op: "drawText",
          box: L,
          run: {
            text: "HOLA",
            fontFamily: "Inter",
            fontWeight: 700,
            italic: false,
            fontSize: 50,
            letterSpacing: 5,
            lineHeight: 1.2,
            align: "center",
            fill: { kind: "solid", color: "#ffffff" },
            stroke: { color: "#000000", width: 2 },
            shadow: { color: "#00000080", blur: 10, dx: 3, dy: -4 },
          },
        },
      ],
    ],
    [
      "image covering a square box, radius and blur of its shorter side",
      imageElement("i", {
        box: { x: 0, y: 0, width: 0.1, height: 0.1 },
        cornerRadius: 0.25,
        effects: {
          blur: 0.1,
          grayscale: 0.5,
          brightness: 1.2,
          tint: { color: "#ff0000", opacity: 0.3 },
        },
      }),
      [
        {
          op: "drawImage",
          key: ASSET.id,
          dest: { x: 0, y: 0, width: 100, height: 100 },
          options: {
            source: { x: 100, y: 0, width: 200, height: 200 },
            cornerRadius: 25,
            blur: 10,
            grayscale: 0.5,
            brightness: 1.2,
            tint: { color: "#ff0000", opacity: 0.3 },
            recolor: null,
          },
        },
      ],
    ],
    ["image whose asset the project lacks", imageElement("i", { assetId: "missing000000000" }), []],
    [
      "sticker the catalogue does not hold, in a 100 × 60 box",
      stickerElement("s", {
        stockId: "ya-no-existe",
        box: { x: 0, y: 0, width: 0.1, height: 0.06 },
      }),
      [
        {
          op: "drawStroke",
          rect: { x: 20, y: 0, width: 60, height: 60 },
          color: "#8a8a8a",
          width: 1.2,
          cornerRadius: 7.2,
          ellipse: false,
        },
      ],
    ],
    [
      "sticker tinted, fitted into its box",
      stickerElement("s", { stockId: "forma-circulo", tint: "#123456", box: BOX_200x100 }),
      [
        {
          op: "drawPath",
          d: circle.shapes[0].d,
          placement: { scale: 100 / 36, dx: 50, dy: 0 },
          paint: { color: "#123456", evenOdd: false, strokeWidth: 0, blur: 0 },
        },
      ],
    ],
  ];

  it.each(cases)("%s", (_name, element, expected) => {
    expect(rounded(contentCalls(paint([element]).calls))).toEqual(rounded(expected));
  });
});

describe("paintArtboard: frame of an element", () => {
  it("moves to the box centre, turns, scales and moves back, in that order", () => {
    const calls = paint([shapeElement("r", { rotation: 30 })]).calls;
    expect(calls.slice(0, 6)).toEqual([
      { op: "clear" },
      { op: "save" },
      { op: "translate", dx: 350, dy: 325 },
      { op: "rotate", degrees: 30 },
      { op: "scale", sx: 1, sy: 1 },
      { op: "translate", dx: -250, dy: -125 },
    ]);
    expect(calls.at(-1)).toEqual({ op: "restore" });
  });

  it("grows a rotated pulsing element in place: scale after the turn, about the centre", () => {
    const calls = paint(
      [shapeElement("r", { rotation: 30, animation: anim({ intensity: 0.5 }) })],
      1000,
    ).calls;
    expect(rounded(calls.slice(2, 6))).toEqual([
      { op: "translate", dx: 350, dy: 325 },
      { op: "rotate", degrees: 30 },
      { op: "scale", sx: 1.06, sy: 1.06 },
      { op: "translate", dx: -250, dy: -125 },
    ]);
  });

  it("moves a floating element up by a share of its pixel height and adds animated rotation", () => {
    const floating = paint([shapeElement("f", { animation: anim({ kind: "float" }) })], 1000).calls;
    expect(rounded(floating[2])).toEqual({ op: "translate", dx: 350, dy: 325 - 0.06 * 250 });
    const turning = paint(
      [shapeElement("r", { rotation: 10, animation: anim({ kind: "rotate" }) })],
      500,
    ).calls;
    expect(turning[3]).toEqual({ op: "rotate", degrees: 100 });
  });

  it("fades an element as one group at opacity × animation alpha", () => {
    const element = stickerElement("s", {
      stockId: "notas-musicales",
      opacity: 0.5,
      animation: anim({ kind: "breathe" }),
    });
    const calls = paint([element], 1000).calls;
    expect(rounded(calls.filter((c) => c.op === "pushOpacity"))).toEqual([
      { op: "pushOpacity", alpha: 0.275 },
    ]);
    const push = calls.findIndex((c) => c.op === "pushOpacity");
    const paths = calls.map((c, i) => (c.op === "drawPath" ? i : -1)).filter((i) => i >= 0);
    expect(paths.length).toBe(2);
    expect(paths.every((i) => i > push)).toBe(true);
    expect(calls.slice(-2)).toEqual([{ op: "popOpacity" }, { op: "restore" }]);
  });

  it("fades a sticker's shadow as one layer at its colour's alpha", () => {
    const element = stickerElement("s", {
      stockId: "forma-circulo",
      shadow: { color: "#00000066", blur: 0.01, dx: 0, dy: 0.01 },
    });
    // After clear and the element's frame, before its restore.
    const ops = paint([element])
      .calls.slice(6, -1)
      .map((c) =>
        c.op === "pushOpacity" ? `push ${c.alpha}` : c.op === "drawPath" ? c.paint.color : c.op,
      );
    expect(ops).toEqual(["push 0.4", "#000000", "popOpacity", "#ffffff"]);
  });

  it("opens no group for a fully opaque element without a fading animation", () => {
    const calls = paint([shapeElement("r", { animation: anim({ kind: "pulse" }) })], 1000).calls;
    expect(calls.some((c) => c.op === "pushOpacity")).toBe(false);
  });

  it.each<[string, Partial<Element>]>([
    ["opacity 0", { opacity: 0 }],
    ["negative opacity", { opacity: -0.2 }],
    ["hidden", { visible: false }],
    ["empty box", { box: { x: 0.1, y: 0.1, width: 0, height: 0.3 } }],
    ["negative height", { box: { x: 0.1, y: 0.1, width: 0.2, height: -0.3 } }],
  ])("skips an element that is %s", (_name, fields) => {
    expect(paint([shapeElement("r", fields as never)]).calls).toEqual([{ op: "clear" }]);
  });

  it("never draws a group record, only its members", () => {
    const member = shapeElement("m");
    const group = groupElement("g", ["m"]);
    const calls = paint([group, member]).calls;
    expect(calls.filter((c) => c.op === "drawRect").length).toBe(1);
  });

  it("paints instant 0 when no time is given", () => {
    const element = shapeElement("r", { animation: anim({ phase: 0.5 }) });
    expect(paint([element]).calls).toEqual(paint([element], 0).calls);
    expect(paint([element]).calls[4]).toEqual({ op: "scale", sx: 1.12, sy: 1.12 });
  });

  it("keeps painting the elements above an image whose picture is missing", () => {
    const calls = paint([
      imageElement("i", { assetId: "missing000000000" }),
      shapeElement("r"),
    ]).calls;
    expect(calls.filter((c) => c.op === "drawRect").length).toBe(1);
  });
});

describe("paintArtboard: backgrounds", () => {
  const full = { x: 0, y: 0, width: 400, height: 200 };

  function paintBackground(
    background: Parameters<typeof project>[1],
    timeMs = 0,
    size = { width: 400, height: 200 },
  ): PainterCall[] {
    const doc = project([], background);
    const painter = new RecordingPainter(size.width, size.height);
    paintArtboard(doc, doc.artboards[0], painter, { timeMs });
    return painter.calls;
  }

  it("leaves a transparent artboard without elements fully transparent", () => {
    expect(paintBackground({ type: "transparent" })).toEqual([{ op: "clear" }]);
  });

  it("fills the whole surface with a solid colour", () => {
    expect(paintBackground({ type: "solid", color: "#101014" })).toEqual([
      { op: "clear" },
      { op: "drawRect", rect: full, paint: { kind: "solid", color: "#101014" }, cornerRadius: 0 },
    ]);
  });

  it("slides a gradient background by its animation's phase and nothing else", () => {
    const calls = paintBackground(
      {
        type: "gradient",
        gradient: { kind: "linear", angle: 0, stops: [{ color: "#000000", offset: 0 }] },
        animation: anim({ kind: "gradientShift", durationMs: 1000 }),
      },
      250,
    );
    expect(calls).toEqual([
      { op: "clear" },
      {
        op: "drawRect",
        rect: full,
        paint: {
          kind: "linear",
          from: { x: 100, y: 100 },
          to: { x: 500, y: 100 },
          stops: [{ color: "#000000", offset: 0 }],
          tile: "repeat",
        },
        cornerRadius: 0,
      },
    ]);
    // A pulsing solid background is not scaled or moved.
    expect(
      paintBackground(
        { type: "solid", color: "#ffffff", animation: anim({ kind: "pulse" }) },
        1000,
      ),
    ).toHaveLength(2);
  });

  it("places an image background by its fit, blurred by a share of the shorter side", () => {
    const effects = { blur: 0, grayscale: 0, brightness: 1, tint: null };
    const calls = paintBackground({
      type: "image",
      assetId: ASSET.id,
      fit: "contain",
      effects: { blur: 0.05, grayscale: 0, brightness: 0.8, tint: null },
    });
    const tall = paintBackground(
      { type: "image", assetId: ASSET.id, fit: "fill", effects: { ...effects, blur: 0.05 } },
      0,
      { width: 200, height: 500 },
    );
    expect(tall[1]).toMatchObject({ op: "drawImage", options: { blur: 10 } });
    expect(calls[1]).toEqual({
      op: "drawImage",
      key: ASSET.id,
      dest: full,
      options: {
        source: { x: 0, y: 0, width: 400, height: 200 },
        cornerRadius: 0,
        blur: 10,
        grayscale: 0,
        brightness: 0.8,
        tint: null,
        recolor: null,
      },
    });
  });

  it("paints nothing for an image background whose asset is missing", () => {
    const background = {
      type: "image" as const,
      assetId: "constructor",
      fit: "cover" as const,
      effects: { blur: 0, grayscale: 0, brightness: 1, tint: null },
    };
    expect(paintBackground(background)).toEqual([{ op: "clear" }]);
  });
});

describe("paintArtboard: formats", () => {
  const element = textElement("t", { box: { x: 0.25, y: 0.4, width: 0.5, height: 0.2 } });
  const story = artboard({
    id: "artboard00000916",
    ratio: { a: 16, b: 9 },
    orientation: "vertical",
    overrides: {},
  });

  it("lays elements out on a derived format and scales their sizes with the placement", () => {
    const doc = { ...project([element]), artboards: [artboard(), story] };
    const painter = new RecordingPainter(900, 1600);
    paintArtboard(doc, story, painter);
    const [text] = painter.callsOf("drawText");
    // Derived box {0.25, 0.44375, 0.5, 0.1125} with scale 0.5625.
    expect(rounded(painter.calls[2])).toEqual({ op: "translate", dx: 450, dy: 0.5 * 1600 });
    expect(rounded(text.box)).toEqual({ x: 0, y: 0, width: 450, height: 180 });
    expect(rounded(text.run.fontSize)).toBe(rounded(0.05 * 1600 * 0.5625));
  });

  it("hides an element only where an override hides it", () => {
    const hidden = { ...story, overrides: { t: { visible: false } } };
    const doc = { ...project([element]), artboards: [artboard(), hidden] };
    const onStory = new RecordingPainter(900, 1600);
    paintArtboard(doc, hidden, onStory);
    expect(onStory.callsOf("drawText")).toHaveLength(0);
    const onPrimary = new RecordingPainter(1000, 1000);
    paintArtboard(doc, doc.artboards[0], onPrimary);
    expect(onPrimary.callsOf("drawText")).toHaveLength(1);
  });

  it("passes the layout's error on for a project that lost its primary artboard", () => {
    const doc = { ...project([element]), primaryArtboardId: "gone000000000000" };
    expect(() => paintArtboard(doc, story, new RecordingPainter(9, 16))).toThrow(
      "Proyecto project000000000 sin artboard principal",
    );
  });
});
