import type { ImageDrawOptions, ResolvedPaint, TextRun } from "../render";
import { pathCache, pathCacheKey } from "./pathCache";
import type { GraphicsRuntime } from "./runtime";
import { loadSkia } from "./runtime";
import type { PixelSurface, Rgba8 } from "./testing";
import { PLAIN_IMAGE, TRANSPARENT, expectColor, makeTestImage, pixelSurface } from "./testing";

const RED: Rgba8 = [255, 0, 0, 255];
const BLUE: Rgba8 = [0, 0, 255, 255];

let runtime: GraphicsRuntime;
let opened: PixelSurface[] = [];

beforeAll(async () => {
  runtime = await loadSkia();
});

afterEach(() => {
  for (const s of opened) s.dispose();
  opened = [];
});

function open(width = 100, height = 100): PixelSurface {
  const surface = pixelSurface(runtime, width, height);
  surface.painter.clear();
  opened.push(surface);
  return surface;
}

const red: ResolvedPaint = { kind: "solid", color: "#ff0000" };
const redToBlue = [
  { color: "#ff0000", offset: 0 },
  { color: "#0000ff", offset: 1 },
];
const whole = { x: 0, y: 0, width: 100, height: 100 };

describe("fills", () => {
  it.each([
    ["a plain rectangle reaches its corners", 0, [2, 2], RED],
    ["a rounded rectangle leaves its corners empty", 30, [2, 2], TRANSPARENT],
    ["a rounded rectangle is filled inside", 30, [50, 50], RED],
  ] as const)("%s", (_name, radius, [x, y], expected) => {
    const { painter, pixel } = open();
    painter.drawRect(whole, red, radius);
    expectColor(pixel(x, y), expected);
  });

  it("fills the ellipse inscribed in the rectangle", () => {
    const { painter, pixel } = open();
    painter.drawEllipse({ x: 0, y: 20, width: 100, height: 60 }, red);
    expectColor(pixel(50, 50), RED);
    expectColor(pixel(50, 22), RED);
    expectColor(pixel(8, 25), TRANSPARENT);
    expectColor(pixel(50, 15), TRANSPARENT);
  });
});

describe("gradients", () => {
  const mid: Rgba8 = [128, 0, 128, 255];
  // Sampled on a 200 × 20 surface along the middle row.
  it.each<[string, ResolvedPaint, Array<[number, Rgba8]>]>([
    [
      "linear, clamped beyond its ends",
      {
        kind: "linear",
        from: { x: 50, y: 10 },
        to: { x: 150, y: 10 },
        stops: redToBlue,
        tile: "clamp",
      },
      [
        [10, RED],
        [100, mid],
        [190, BLUE],
      ],
    ],
    [
      "linear, repeated beyond its ends",
      {
        kind: "linear",
        from: { x: 50, y: 10 },
        to: { x: 150, y: 10 },
        stops: redToBlue,
        tile: "repeat",
      },
      [
        [151, RED],
        [199, mid],
      ],
    ],
    [
      "radial, clamped beyond its radius",
      { kind: "radial", center: { x: 100, y: 10 }, radius: 50, stops: redToBlue, tile: "clamp" },
      [
        [100, RED],
        [125, mid],
        [180, BLUE],
      ],
    ],
    [
      "radial, repeated beyond its radius",
      { kind: "radial", center: { x: 100, y: 10 }, radius: 50, stops: redToBlue, tile: "repeat" },
      [
        [151, RED],
        [175, mid],
      ],
    ],
  ])("%s", (_name, paint, samples) => {
    const { painter, pixel } = open(200, 20);
    painter.drawRect({ x: 0, y: 0, width: 200, height: 20 }, paint, 0);
    for (const [x, expected] of samples) expectColor(pixel(x, 10), expected, 8);
  });

  it.each([
    // Clockwise on screen from the start angle; one full turn later it starts over.
    ["start 0: just below the right axis starts red", 0, [95, 52], RED],
    ["start 0: just above the right axis ends blue", 0, [95, 48], BLUE],
    ["start 90: just left of the bottom starts red", 90, [48, 95], RED],
    ["start 90: just right of the bottom ends blue", 90, [52, 95], BLUE],
    ["start 210: a turn of 180 degrees is half way", 210, [89, 72], [128, 0, 128, 255] as Rgba8],
  ] as const)("conic, %s", (_name, startAngle, [x, y], expected) => {
    const { painter, pixel } = open();
    painter.drawRect(
      whole,
      { kind: "conic", center: { x: 50, y: 50 }, startAngle, stops: redToBlue },
      0,
    );
    expectColor(pixel(x, y), expected, 14);
  });

  it("moves a gradient with the canvas transform", () => {
    const { painter, pixel } = open(200, 20);
    painter.save();
    painter.translate(100, 0);
    painter.drawRect(
      { x: 0, y: 0, width: 100, height: 20 },
      {
        kind: "linear",
        from: { x: 0, y: 0 },
        to: { x: 100, y: 0 },
        stops: redToBlue,
        tile: "clamp",
      },
      0,
    );
    painter.restore();
    expectColor(pixel(101, 10), RED, 8);
    expectColor(pixel(198, 10), BLUE, 8);
    expectColor(pixel(50, 10), TRANSPARENT);
  });
});

describe("opacity groups and transforms", () => {
  it("composites a group as one picture, so overlaps do not show through", () => {
    const { painter, pixel } = open();
    painter.pushOpacity(0.5);
    painter.drawRect({ x: 0, y: 0, width: 60, height: 100 }, red, 0);
    painter.drawRect({ x: 40, y: 0, width: 60, height: 100 }, red, 0);
    painter.popOpacity();
    expect(pixel(20, 50)[3]).toBeCloseTo(128, -1);
    expect(pixel(50, 50)[3]).toBe(pixel(20, 50)[3]);
  });

  it("rotates clockwise on screen about the current origin", () => {
    const { painter, pixel } = open();
    painter.save();
    painter.translate(50, 50);
    painter.rotate(90);
    // A bar along +x turns to point down.
    painter.drawRect({ x: 0, y: -5, width: 45, height: 10 }, red, 0);
    painter.restore();
    expectColor(pixel(50, 90), RED);
    expectColor(pixel(90, 50), TRANSPARENT);
  });
});

describe("strokes and lines", () => {
  it.each([
    ["on the outline", [20, 50], RED],
    ["half the width outside", [16, 50], RED],
    ["beyond half the width", [13, 50], TRANSPARENT],
    ["inside the ring", [50, 50], TRANSPARENT],
  ] as const)(
    "a 10-pixel rectangle stroke straddles the outline: %s",
    (_name, [x, y], expected) => {
      const { painter, pixel } = open();
      painter.drawStroke({ x: 20, y: 20, width: 60, height: 60 }, "#ff0000", 10, 0, false);
      expectColor(pixel(x, y), expected);
    },
  );

  it("strokes the inscribed ellipse when asked, leaving the box corners empty", () => {
    const { painter, pixel } = open();
    painter.drawStroke({ x: 20, y: 20, width: 60, height: 60 }, "#ff0000", 4, 0, true);
    expectColor(pixel(20, 50), RED, 40);
    expectColor(pixel(22, 22), TRANSPARENT);
  });

  it("draws a line with round caps", () => {
    const { painter, pixel } = open();
    painter.drawLine({ x: 20, y: 50 }, { x: 80, y: 50 }, "#ff0000", 10);
    expectColor(pixel(16, 50), RED);
    expectColor(pixel(15, 45), TRANSPARENT);
    expectColor(pixel(50, 44), TRANSPARENT);
  });
});

describe("paths", () => {
  // Two squares wound the same way: non-zero fills the hole, even-odd leaves it.
  const ring = "M0 0H100V100H0Z M25 25H75V75H25Z";
  const place = { scale: 0.5, dx: 10, dy: 10 };

  it.each([
    [true, TRANSPARENT],
    [false, RED],
  ] as const)("even-odd %s fills the centre with %j, and the band in both", (evenOdd, centre) => {
    const { painter, pixel } = open();
    painter.drawPath(ring, place, { color: "#ff0000", evenOdd, strokeWidth: 0, blur: 0 });
    expectColor(pixel(35, 35), centre);
    expectColor(pixel(15, 35), RED);
    expectColor(pixel(62, 35), TRANSPARENT);
    expect(pathCache.has(pathCacheKey(ring, evenOdd))).toBe(true);
  });

  it("keeps one parsed path per fill rule", () => {
    const d = "M0 0H10V10Z";
    const { painter } = open();
    painter.drawPath(d, place, { color: "#ff0000", evenOdd: true, strokeWidth: 0, blur: 0 });
    painter.drawPath(d, place, { color: "#ff0000", evenOdd: false, strokeWidth: 0, blur: 0 });
    expect(pathCache.get(pathCacheKey(d, true))).not.toBe(pathCache.get(pathCacheKey(d, false)));
  });

  it("draws nothing for unreadable path data and remembers the failure", () => {
    const { painter, pixels } = open();
    painter.drawPath("bogus data", place, {
      color: "#ff0000",
      evenOdd: false,
      strokeWidth: 0,
      blur: 0,
    });
    expect(pixels().every((v) => v === 0)).toBe(true);
    expect(pathCache.get(pathCacheKey("bogus data", false))).toBeNull();
  });

  it("strokes over the fill in the same colour, in path units", () => {
    const { painter, pixel } = open();
    // Width 10 path units at scale 0.5: 2.5 pixels outside the outline at x = 10.
    painter.drawPath("M0 0H100V100H0Z", place, {
      color: "#ff0000",
      evenOdd: false,
      strokeWidth: 10,
      blur: 0,
    });
    expectColor(pixel(8, 30), RED);
    expectColor(pixel(5, 30), TRANSPARENT);
  });

  it("blurs with a sigma in path units, softening the edge", () => {
    const { painter, pixel } = open();
    painter.drawPath(
      "M0 0H100V100H0Z",
      { scale: 0.5, dx: 25, dy: 25 },
      { color: "#ff0000", evenOdd: false, strokeWidth: 0, blur: 8 },
    );
    const edge = pixel(25, 50)[3];
    expect(edge).toBeGreaterThan(90);
    expect(edge).toBeLessThan(165);
    expect(pixel(21, 50)[3]).toBeGreaterThan(0);
    expectColor(pixel(50, 50), RED);
  });
});

describe("images", () => {
  const dest = { x: 20, y: 20, width: 60, height: 60 };

  function withImage(colorAt: (x: number, y: number) => Rgba8, width = 4, height = 4) {
    const s = open();
    s.images.set("img", makeTestImage(runtime.ck, width, height, colorAt));
    return s;
  }

  it.each<[string, Partial<ImageDrawOptions>, Rgba8, Rgba8]>([
    ["unchanged", {}, [200, 100, 50, 255], [200, 100, 50, 255]],
    ["grayscale 1 gives the luma", { grayscale: 1 }, [255, 0, 0, 255], [54, 54, 54, 255]],
    ["brightness scales the colour", { brightness: 0.5 }, [200, 100, 50, 255], [100, 50, 25, 255]],
    [
      "recolour wins over grayscale",
      { recolor: "#00ff00", grayscale: 1 },
      [255, 0, 0, 255],
      [0, 255, 0, 255],
    ],
    [
      "a veil replaces the alpha of its colour",
      { tint: { color: "#0000ff80", opacity: 1 } },
      RED,
      BLUE,
    ],
    ["a veil of opacity 0 is not drawn", { tint: { color: "#0000ff", opacity: 0 } }, RED, RED],
  ])("%s", (_name, options, source, expected) => {
    const { painter, pixel } = withImage(() => source);
    painter.drawImage("img", dest, { ...PLAIN_IMAGE, ...options });
    expectColor(pixel(50, 50), expected, 4);
  });

  it("recolours through the image's own alpha", () => {
    const { painter, pixel } = withImage((x) => (x < 2 ? RED : TRANSPARENT));
    painter.drawImage("img", dest, { ...PLAIN_IMAGE, recolor: "#00ff00" });
    expectColor(pixel(25, 50), [0, 255, 0, 255]);
    expectColor(pixel(75, 50), TRANSPARENT);
  });

  it("keeps a blurred image inside its destination with firm edges", () => {
    const { painter, pixel } = withImage(() => RED);
    painter.drawImage("img", dest, { ...PLAIN_IMAGE, blur: 16 });
    expectColor(pixel(21, 50), RED);
    expectColor(pixel(78, 78), RED);
    expectColor(pixel(17, 50), TRANSPARENT);
    expectColor(pixel(50, 83), TRANSPARENT);
  });

  it("clips image and veil to rounded corners", () => {
    const { painter, pixel } = withImage(() => RED);
    painter.drawImage("img", dest, {
      ...PLAIN_IMAGE,
      cornerRadius: 20,
      tint: { color: "#0000ff", opacity: 1 },
    });
    expectColor(pixel(21, 21), TRANSPARENT);
    expectColor(pixel(50, 50), BLUE);
  });

  it.each<[string, Partial<ImageDrawOptions>, Rgba8]>([
    ["plain", {}, RED],
    ["grayscale", { grayscale: 1 }, [54, 54, 54, 255]],
    ["blurred", { blur: 20 }, RED],
  ])("never samples outside the source rectangle: %s", (_name, options, expected) => {
    const { painter, pixel } = withImage((x) => (x < 2 ? RED : BLUE), 3, 1);
    painter.drawImage("img", whole, {
      ...PLAIN_IMAGE,
      ...options,
      source: { x: 0, y: 0, width: 2, height: 1 },
    });
    expectColor(pixel(99, 50), expected);
    expectColor(pixel(1, 50), expected);
  });

  it("shrinks a logo to an eighth with every thin line of it in the mean, none dropped", () => {
    // One white column in eight: a sampler that reads only the nearest pixels shows some columns
    // whole and skips the others.
    const { painter, pixels } = withImage(
      (x) => (x % 8 === 3 ? [255, 255, 255, 255] : BLUE),
      480,
      8,
    );
    painter.drawImage(
      "img",
      { x: 0, y: 0, width: 60, height: 1 },
      {
        ...PLAIN_IMAGE,
        source: { x: 0, y: 0, width: 480, height: 8 },
      },
    );
    const row = pixels().subarray(0, 60 * 4);
    const reds = Array.from({ length: 58 }, (_, i) => row[(i + 1) * 4]!);
    // A column is an eighth of each pixel's share of the logo: red 255 / 8, give or take.
    for (const red of reds) expect(Math.abs(red - 32)).toBeLessThanOrEqual(12);
  });

  it("draws nothing for an image the store lacks", () => {
    const { painter, pixels } = open();
    painter.drawImage("missing", dest, PLAIN_IMAGE);
    expect(pixels().every((v) => v === 0)).toBe(true);
  });
});

describe("text", () => {
  const run: TextRun = {
    text: "I",
    fontFamily: "Inter",
    fontWeight: 800,
    italic: false,
    fontSize: 80,
    letterSpacing: 0,
    lineHeight: 1.2,
    align: "center",
    fill: { kind: "solid", color: "#ffffff" },
    stroke: null,
    shadow: null,
  };

  /** Runs of equal colour class along one row: "w"hite, "r"ed, "b"lue, "." empty. */
  function rowRuns(s: PixelSurface, y: number, width: number): Array<[string, number]> {
    const runs: Array<[string, number]> = [];
    for (let x = 0; x < width; x++) {
      const [r, g, b, a] = s.pixel(x, y);
      const kind =
        a < 128 ? "." : r > 200 && g > 200 && b > 200 ? "w" : r > 200 ? "r" : b > 200 ? "b" : "?";
      const last = runs[runs.length - 1];
      if (last !== undefined && last[0] === kind) last[1]++;
      else runs.push([kind, 1]);
    }
    return runs.filter(([kind, n]) => kind !== "?" || n > 2);
  }

  it("paints the stroke under the fill and the shadow with the fill pass only", () => {
    const s = open(200, 100);
    s.painter.drawText(
      { x: 0, y: 0, width: 200, height: 100 },
      {
        ...run,
        stroke: { color: "#ff0000", width: 8 },
        shadow: { color: "#0000ff", blur: 0, dx: 40, dy: 0 },
      },
    );
    const runs = rowRuns(s, 50, 200).filter(([kind]) => kind !== "?");
    expect(runs.map(([kind]) => kind).join("")).toBe(".rwr.b.");
    const [, stroke1, fill, stroke2, , shadow] = runs.map(([, n]) => n);
    // Half of the 8-pixel stroke shows outside each side of the glyph.
    expect(stroke1).toBeGreaterThanOrEqual(3);
    expect(stroke2).toBeLessThanOrEqual(5);
    // A shadow of the stroke pass would be 8 pixels wider than the glyph.
    expect(Math.abs(shadow - fill)).toBeLessThanOrEqual(1);
  });

  it("draws one pass without a stroke width, and nothing at all for empty text", () => {
    const s = open(200, 100);
    s.painter.drawText(whole, { ...run, stroke: { color: "#ff0000", width: 0 } });
    expect(rowRuns(s, 50, 200).some(([kind]) => kind === "r")).toBe(false);
    const empty = open(200, 100);
    empty.painter.drawText(whole, {
      ...run,
      text: "",
      shadow: { color: "#0000ff", blur: 2, dx: 0, dy: 0 },
    });
    expect(empty.pixels().every((v) => v === 0)).toBe(true);
  });

  /** First and last rows and columns holding ink. */
  function inkBounds(s: PixelSurface, width: number, height: number) {
    const all = s.pixels();
    let top = height;
    let bottom = -1;
    let left = width;
    let right = -1;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        if (all[(y * width + x) * 4 + 3] > 100) {
          top = Math.min(top, y);
          bottom = Math.max(bottom, y);
          left = Math.min(left, x);
          right = Math.max(right, x);
        }
      }
    }
    return { top, bottom, left, right };
  }

  it("measures exactly what it draws: wrapped lines, widest line, block height", () => {
    const text = {
      ...run,
      text: "Hola mundo feliz",
      fontSize: 20,
      fontWeight: 400,
      align: "left" as const,
    };
    const s = open(200, 200);
    const metrics = s.painter.measureText(text, 100);
    expect(metrics.lineCount).toBeGreaterThanOrEqual(2);
    expect(metrics.width).toBeLessThanOrEqual(100);
    s.painter.drawText({ x: 0, y: 0, width: 100, height: 200 }, text);
    const ink = inkBounds(s, 200, 200);
    const top = (200 - metrics.height) / 2;
    expect(ink.top).toBeGreaterThanOrEqual(Math.floor(top));
    expect(ink.bottom).toBeLessThanOrEqual(Math.ceil(top + metrics.height));
    expect(ink.right).toBeLessThanOrEqual(Math.ceil(metrics.width) + 1);
  });

  it("hangs a block taller than its box from the box's top", () => {
    const tall = { ...run, text: "Hola\nmundo\nfeliz", fontSize: 20, fontWeight: 400 };
    const fits = open(200, 200);
    const { height } = fits.painter.measureText(tall, 200);
    fits.painter.drawText({ x: 0, y: 40, width: 200, height }, tall);
    const expectedTop = inkBounds(fits, 200, 200).top;
    const s = open(200, 200);
    s.painter.drawText({ x: 0, y: 40, width: 200, height: 10 }, tall);
    const ink = inkBounds(s, 200, 200);
    expect(ink.top).toBe(expectedTop);
    expect(ink.bottom).toBeGreaterThan(50);
  });

  it.each([
    ["left", (b: { left: number; right: number }) => expect(b.left).toBeLessThan(15)],
    ["right", (b: { left: number; right: number }) => expect(b.right).toBeGreaterThan(185)],
    [
      "center",
      (b: { left: number; right: number }) =>
        expect(Math.abs(b.left + b.right - 200)).toBeLessThan(6),
    ],
  ] as const)("aligns a line to the %s of its box", (align, check) => {
    const s = open(200, 100);
    s.painter.drawText(
      { x: 0, y: 0, width: 200, height: 100 },
      { ...run, text: "Hola", fontSize: 30, align },
    );
    check(inkBounds(s, 200, 100));
  });
});
