// Every Skia object a painter call makes is released before the call returns, except what the
// shared caches (parsed paths, laid-out paragraphs, captured pixels) hold. Every maker of the
// library is wrapped so each object made is logged; after the call, what is still alive must be
// held by a cache, and emptying the caches must release it.
import type { CanvasKit, Paint } from "canvaskit-wasm";
import type { Box, Element } from "../model";
import { layoutBoxForArtboard, pixelSize } from "../model";
import type { ImageDrawOptions, ResolvedPaint, TextRun } from "../render";
import { fitScale, paintArtboard, paintElement, sharedImageStore } from "../render";
import { clearParagraphCache } from "./paragraphCache";
import { pathCache } from "./pathCache";
import { referenceCard } from "./referenceCard";
import { clearResultCache } from "./resultCache";
import type { GraphicsRuntime } from "./runtime";
import { loadSkia } from "./runtime";
import { SkiaPainter } from "./skiaPainter";
import type { PixelSurface } from "./testing";
import { PLAIN_IMAGE, makeTestImage, pixelSurface } from "./testing";

type Fn = (...args: unknown[]) => unknown;
type Bag = Record<string, unknown>;

interface Made {
  /** The maker: `new Paint`, `Shader.MakeLinearGradient`, `ParagraphBuilder#build`, `Malloc`… */
  kind: string;
  obj: object;
}

const isHandle = (v: unknown): v is { isDeleted(): boolean } =>
  typeof v === "object" && v !== null && typeof (v as Bag).isDeleted === "function";

/**
 * Wraps the library's makers: every top-level `Make*` and `Malloc*`, every class's constructor,
 * its static functions and its methods that hand out a new object (`build`,
 * `finishRecordingAsPicture`, `makeImageSnapshot`…). Canvases are left out: a surface or recorder
 * owns its canvas.
 */
class SkiaObjectLog {
  private made: Made[] | null = null;
  private readonly freed = new WeakSet<object>();
  private readonly undo: Array<() => void> = [];
  private readonly canvasClass: Fn;

  constructor(private readonly ck: CanvasKit) {
    const lib = ck as unknown as Bag;
    this.canvasClass = lib.Canvas as Fn;
    for (const name of Object.keys(lib)) {
      const value = lib[name];
      if (typeof value !== "function") continue;
      if (/^(Make|Malloc)/.test(name)) this.wrap(lib, name, name);
      const proto = (value as { prototype?: Bag }).prototype;
      if (proto !== undefined && typeof proto.isDeleted === "function") this.wrapClass(name);
    }
    const free = lib.Free as Fn;
    this.replace(lib, "Free", (...args: unknown[]) => {
      this.freed.add(args[0] as object);
      return free(...args);
    });
  }

  private replace(owner: Bag, name: string, value: unknown): void {
    const original = owner[name];
    owner[name] = value;
    this.undo.push(() => (owner[name] = original));
  }

  private note(kind: string, result: unknown, self?: unknown): void {
    if (this.made === null || result === self || typeof result !== "object" || result === null) {
      return;
    }
    if (result instanceof this.canvasClass) return;
    if (isHandle(result) || kind.startsWith("Malloc")) this.made.push({ kind, obj: result });
  }

  private wrap(owner: Bag, name: string, kind: string): void {
    const original = owner[name] as Fn;
    const note = (result: unknown, self: unknown) => this.note(kind, result, self);
    this.replace(owner, name, function (this: unknown, ...args: unknown[]) {
      const result = original.apply(this, args);
      note(result, this);
      return result;
    });
  }

  private wrapClass(name: string): void {
    const lib = this.ck as unknown as Bag;
    const cls = lib[name] as Fn & Bag & { prototype: Bag };
    for (const key of Object.getOwnPropertyNames(cls)) {
      if (!key.startsWith("_") && typeof cls[key] === "function")
        this.wrap(cls, key, `${name}.${key}`);
    }
    for (const key of Object.getOwnPropertyNames(cls.prototype)) {
      if (key.startsWith("_") || key === "constructor" || key === "delete") continue;
      const d = Object.getOwnPropertyDescriptor(cls.prototype, key);
      if (typeof d?.value === "function") this.wrap(cls.prototype, key, `${name}#${key}`);
    }
    this.replace(
      lib,
      name,
      new Proxy(cls, {
        construct: (target, args) => {
          const made = Reflect.construct(target, args, target) as object;
          this.note(`new ${name}`, made);
          return made;
        },
      }),
    );
  }

  released(m: Made): boolean {
    return isHandle(m.obj) ? m.obj.isDeleted() : this.freed.has(m.obj);
  }

  /** Runs `step`, logging what it makes; answers everything made and what is still alive. */
  during(step: () => void): { made: Made[]; alive: Made[] } {
    const made: Made[] = [];
    this.made = made;
    try {
      step();
    } finally {
      this.made = null;
    }
    return { made, alive: made.filter((m) => !this.released(m)) };
  }

  uninstall(): void {
    for (const restore of this.undo.reverse()) restore();
  }
}

function emptyPathCache(): void {
  for (const path of pathCache.values()) path?.delete();
  pathCache.clear();
}

function emptyCaches(): void {
  emptyPathCache();
  clearParagraphCache();
  clearResultCache();
}

/** How many of the objects still alive each cache holds. */
interface Held {
  paths: number;
  paragraphs: number;
  pixels: number;
}

let runtime: GraphicsRuntime;
let log: SkiaObjectLog;
let card: ReturnType<typeof referenceCard>;
let opened: PixelSurface[] = [];

beforeAll(async () => {
  runtime = await loadSkia();
  const { ck } = runtime;
  sharedImageStore.set(
    "foto",
    makeTestImage(ck, 4, 4, (x, y) => [x * 60, y * 60, 200, 255]),
  );
  card = referenceCard(ck, sharedImageStore);
  log = new SkiaObjectLog(ck);
});

afterAll(() => {
  log.uninstall();
  emptyCaches();
});

afterEach(() => {
  for (const s of opened) s.dispose();
  opened = [];
});

function painterOn(width: number, height: number, cacheResults: boolean): SkiaPainter {
  const surface = pixelSurface(runtime, width, height, sharedImageStore, cacheResults);
  opened.push(surface);
  return surface.painter;
}

/**
 * Runs the calls on a fresh painter with empty caches and checks that everything left alive is
 * held by a cache (counted in `Held`) and released once the caches are emptied.
 */
function releaseCheck(
  step: (painter: SkiaPainter) => void,
  cacheResults = false,
  [width, height]: [number, number] = [64, 64],
) {
  const painter = painterOn(width, height, cacheResults);
  emptyCaches();
  const { made, alive } = log.during(() => step(painter));
  const cachedPaths = new Set<unknown>(pathCache.values());
  // Emptied before the step, so every parsed path in the cache was made by it.
  expect(made.filter((m) => cachedPaths.has(m.obj))).toHaveLength(
    [...cachedPaths].filter((p) => p !== null).length,
  );
  const paths = alive.filter((m) => cachedPaths.has(m.obj)).length;
  // The other two caches do not show their entries: emptying one tells what it held.
  const releasedBy = (empty: () => void, of: Made[]) => {
    empty();
    return {
      count: of.filter((m) => log.released(m)).length,
      rest: of.filter((m) => !log.released(m)),
    };
  };
  const byParagraphs = releasedBy(
    clearParagraphCache,
    alive.filter((m) => !cachedPaths.has(m.obj)),
  );
  const byPixels = releasedBy(() => clearResultCache(), byParagraphs.rest);
  const held: Held = { paths, paragraphs: byParagraphs.count, pixels: byPixels.count };
  const leaked = byPixels.rest.map((m) => m.kind);
  emptyPathCache();
  return { made: made.map((m) => m.kind), held, leaked };
}

const red: ResolvedPaint = { kind: "solid", color: "#ff0000" };
const stops = [
  { color: "#ff0000", offset: 0 },
  { color: "#0000ff", offset: 1 },
];
const gradients: Array<[string, ResolvedPaint]> = [
  [
    "Shader.MakeLinearGradient",
    { kind: "linear", from: { x: 0, y: 0 }, to: { x: 60, y: 0 }, stops, tile: "repeat" },
  ],
  [
    "Shader.MakeRadialGradient",
    { kind: "radial", center: { x: 30, y: 30 }, radius: 20, stops, tile: "clamp" },
  ],
  ["Shader.MakeSweepGradient", { kind: "conic", center: { x: 30, y: 30 }, startAngle: 45, stops }],
];
const box: Box = { x: 4, y: 4, width: 56, height: 56 };

const run = (overrides: Partial<TextRun> = {}): TextRun => ({
  text: "Noches de verano",
  fontFamily: "Inter",
  fontWeight: 700,
  italic: false,
  fontSize: 14,
  letterSpacing: 0,
  lineHeight: 1.2,
  align: "center",
  fill: red,
  stroke: null,
  shadow: null,
  ...overrides,
});
const outlined = run({
  stroke: { color: "#000000", width: 2 },
  shadow: { color: "#00000099", blur: 2, dx: 1, dy: 2 },
});

const image = (overrides: Partial<ImageDrawOptions>): ImageDrawOptions => ({
  ...PLAIN_IMAGE,
  ...overrides,
});
// Two squares, one inside the other: the even-odd rule leaves a hole.
const RING = "M0 0H40V40H0Z M10 10H30V30H10Z";

function paintCardElement(painter: SkiaPainter, id: string): void {
  const { project, artboard } = card;
  const element = project.elements.find((e: Element) => e.id === id)!;
  paintElement(project, painter, element, layoutBoxForArtboard(project, artboard, element), 0);
}
const cardSize = (): [number, number] => {
  const { width, height } = pixelSize(card.artboard.ratio, card.artboard.orientation, 135);
  return [width, height];
};

type Step = (painter: SkiaPainter) => void;
const none: Held = { paths: 0, paragraphs: 0, pixels: 0 };

describe("objects made in a painter call", () => {
  it.each<[string, Step, string[], Held]>([
    [
      "text with stroke and shadow, one layout per pass",
      (p) => p.drawText(box, outlined),
      ["ParagraphBuilder.MakeFromFontProvider", "ParagraphBuilder#build", "new Paint"],
      { ...none, paragraphs: 2 },
    ],
    [
      "text with a gradient fill",
      (p) => p.drawText(box, run({ fill: gradients[0]![1] })),
      ["Shader.MakeLinearGradient", "ParagraphBuilder#build"],
      { ...none, paragraphs: 1 },
    ],
    [
      "measuring text",
      (p) => p.measureText(outlined, 40),
      ["ParagraphBuilder.MakeFromFontProvider", "ParagraphBuilder#build"],
      none,
    ],
    [
      "auto-fit measurement",
      (p) => fitScale(p, run({ text: "Lucía Fernández & Los Satélites", fontSize: 30 }), box),
      ["ParagraphBuilder#build"],
      none,
    ],
    ...gradients.flatMap(([maker, fill]): Array<[string, Step, string[], Held]> => [
      [`${fill.kind} gradient on a rectangle`, (p) => p.drawRect(box, fill, 0), [maker], none],
      [`${fill.kind} gradient on a rounded one`, (p) => p.drawRect(box, fill, 9), [maker], none],
      [`${fill.kind} gradient on an ellipse`, (p) => p.drawEllipse(box, fill), [maker], none],
    ]),
    [
      "a blurred, recoloured image",
      (p) => p.drawImage("foto", box, image({ blur: 3, recolor: "#00ff00" })),
      ["ColorFilter.MakeBlend", "ImageFilter.MakeBlur", "new Paint"],
      none,
    ],
    [
      "a blurred, recoloured part of an image",
      (p) =>
        p.drawImage(
          "foto",
          box,
          image({ source: { x: 1, y: 1, width: 2, height: 2 }, blur: 3, recolor: "#00ff00" }),
        ),
      ["ImageFilter.MakeImage", "ImageFilter.MakeColorFilter", "ImageFilter.MakeBlur"],
      none,
    ],
    [
      "a grey, darkened, veiled image with rounded corners",
      (p) =>
        p.drawImage(
          "foto",
          box,
          image({
            cornerRadius: 8,
            grayscale: 1,
            brightness: 0.7,
            tint: { color: "#ff3366", opacity: 0.4 },
          }),
        ),
      ["ColorFilter.MakeMatrix", "new Paint"],
      none,
    ],
    [
      "an even-odd path, blurred and outlined",
      (p) =>
        p.drawPath(
          RING,
          { scale: 1.2, dx: 4, dy: 4 },
          { color: "#ff0000", evenOdd: true, strokeWidth: 2, blur: 1.5 },
        ),
      ["Path.MakeFromSVGString", "MaskFilter.MakeBlur"],
      { ...none, paths: 1 },
    ],
    [
      "nested opacity groups",
      (p) => {
        p.pushOpacity(0.5);
        p.drawRect(box, gradients[1]![1], 0);
        p.pushOpacity(0.5);
        p.drawText(box, run());
        p.popOpacity();
        p.popOpacity();
      },
      ["new PictureRecorder", "PictureRecorder#finishRecordingAsPicture", "new Paint"],
      { ...none, paragraphs: 1 },
    ],
    [
      "a line and the three kinds of stroke",
      (p) => {
        p.drawLine({ x: 2, y: 2 }, { x: 60, y: 50 }, "#ffffff", 3);
        p.drawStroke(box, "#ffffff", 2, 0, false);
        p.drawStroke(box, "#ffffff", 2, 8, false);
        p.drawStroke(box, "#ffffff", 2, 0, true);
      },
      ["new Paint"],
      none,
    ],
  ])("%s", (_name, step, makes, held) => {
    const result = releaseCheck(step);
    expect(result.made).toEqual(expect.arrayContaining(makes));
    expect(result.leaked).toEqual([]);
    expect(result.held).toEqual(held);
  });

  it.each([
    ["a sticker with outline and shadow", "sticker4"],
    ["a row of platform badges", "platforms"],
  ])("%s keeps only its parsed paths", (_name, id) => {
    const result = releaseCheck((p) => paintCardElement(p, id), false, cardSize());
    expect(result.made).toContain("Path.MakeFromSVGString");
    expect(result.leaked).toEqual([]);
    expect(result.held.paths).toBeGreaterThan(0);
    expect(result.held).toEqual({ ...none, paths: result.held.paths });
  });

  it("catches a painter that forgets to release its shader", () => {
    class LeakyPainter extends SkiaPainter {
      override applyFill(paint: Paint, fill: ResolvedPaint, rect: Box): void {
        const shader = this.makeShader(fill);
        if (shader === null) super.applyFill(paint, fill, rect);
        else paint.setShader(shader);
      }
    }
    const result = releaseCheck((p) => {
      const leaky = new LeakyPainter(p.ck, p.canvas, p.width, p.height, p.options);
      leaky.drawRect(box, gradients[2]![1], 0);
    });
    expect(result.leaked).toEqual(["Shader.MakeSweepGradient"]);
  });
});

describe("objects the caches keep", () => {
  it("the paragraph cache keeps at most 96 layouts", () => {
    const result = releaseCheck((p) => {
      for (let i = 0; i < 100; i++) p.drawText(box, run({ text: `Pista ${i}` }));
    });
    expect(result.leaked).toEqual([]);
    expect(result.held).toEqual({ ...none, paragraphs: 96 });
  });

  it("captured pixels stay within the budget", () => {
    const budget = 20 * 20;
    const first: Box = { x: 0, y: 0, width: 20, height: 20 };
    const second: Box = { x: 30, y: 30, width: 20, height: 20 };
    const result = releaseCheck((p) => {
      clearResultCache(budget);
      // A draw is captured the second time it is seen; the second capture evicts the first.
      for (const rect of [first, first, second, second]) p.drawRect(rect, gradients[0]![1], 0);
    }, true);
    // Back to a budget the other tests never reach.
    clearResultCache(12_000_000);
    expect(result.made).toEqual(expect.arrayContaining(["MakeRasterDirectSurface", "Malloc"]));
    expect(result.leaked).toEqual([]);
    expect(result.held).toEqual({ ...none, pixels: 1 });
  });

  it("frames of the reference card with every cache on leave nothing once the caches are emptied", () => {
    const result = releaseCheck(
      (p) => {
        // Fresh painters on one surface, as the live canvas makes them: the later frames reuse
        // and capture what the first one drew.
        for (let frame = 0; frame < 3; frame++) {
          paintArtboard(
            card.project,
            card.artboard,
            new SkiaPainter(p.ck, p.canvas, p.width, p.height, p.options),
          );
        }
      },
      true,
      cardSize(),
    );
    expect(result.leaked).toEqual([]);
    expect(result.held.paths).toBeGreaterThan(0);
    expect(result.held.paragraphs).toBeGreaterThan(0);
    expect(result.held.pixels).toBeGreaterThan(0);
  });
});
