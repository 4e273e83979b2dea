import type { ImageDrawOptions, ImageStore, Painter, ResolvedPaint, TextRun } from "../render";
import { createImageStore, paintArtboard } from "../render";
import { referenceCard } from "./referenceCard";
import { clearResultCache } from "./resultCache";
import type { GraphicsRuntime } from "./runtime";
import { loadSkia } from "./runtime";
import { SkiaPainter } from "./skiaPainter";
import type { PixelSurface, Rgba8 } from "./testing";
import { expectColor, makeTestImage, pixelSurface } from "./testing";

let runtime: GraphicsRuntime;
let opened: PixelSurface[] = [];
beforeAll(async () => {
  runtime = await loadSkia();
});
beforeEach(() => clearResultCache(12_000_000));
afterEach(() => {
  for (const s of opened) s.dispose();
  opened = [];
});

const RED: Rgba8 = [255, 0, 0, 255];
const BLUE: Rgba8 = [0, 0, 255, 255];

const photo: ImageDrawOptions = {
  source: { x: 0, y: 0, width: 8, height: 8 },
  cornerRadius: 9,
  blur: 6,
  grayscale: 0,
  brightness: 1,
  tint: { color: "#00ff00", opacity: 0.25 },
  recolor: null,
};
const background = (to: string): ResolvedPaint => ({
  kind: "linear",
  from: { x: 0, y: 0 },
  to: { x: 120, y: 0 },
  stops: [
    { color: "#ffffff", offset: 0 },
    { color: to, offset: 1 },
  ],
  tile: "clamp",
});
const label: TextRun = {
  text: "Ya",
  fontFamily: "Inter",
  fontWeight: 800,
  italic: false,
  fontSize: 24,
  letterSpacing: 0,
  lineHeight: 1.2,
  align: "center",
  fill: { kind: "solid", color: "#ffffff" },
  stroke: { color: "#000000", width: 3 },
  shadow: { color: "#00000080", blur: 2, dx: 1, dy: 2 },
};

interface Scene {
  background: string;
  dx: number;
  sticker: string;
  text: string;
}
const SCENE: Scene = { background: "#000000", dx: 0, sticker: "#ff0000", text: "#ffffff" };

/** A gradient, a blurred photo, a faded group with a blurred path, and a text. */
function paintScene(painter: Painter, scene: Scene): void {
  painter.clear();
  painter.drawRect({ x: 0, y: 0, width: 120, height: 90 }, background(scene.background), 0);
  painter.save();
  painter.translate(scene.dx + 0.5, 0.25);
  painter.drawImage("photo", { x: 10, y: 10, width: 60, height: 40 }, photo);
  painter.restore();
  painter.save();
  painter.translate(80.3, 50.6);
  painter.pushOpacity(0.5);
  const place = { scale: 1, dx: 0, dy: 0 };
  const color = scene.sticker;
  painter.drawPath("M0 0H30V30H0Z", place, { color, evenOdd: false, strokeWidth: 4, blur: 3 });
  painter.drawPath("M10 10H40V40H10Z", place, { color, evenOdd: false, strokeWidth: 0, blur: 0 });
  painter.popOpacity();
  painter.restore();
  const fill = { kind: "solid" as const, color: scene.text };
  painter.drawText({ x: 0, y: 55, width: 70, height: 30 }, { ...label, fill });
}

/** One frame of the scene on a fresh surface. */
function frame(images: ImageStore, scene: Scene = SCENE, cacheResults = true): PixelSurface {
  const s = pixelSurface(runtime, 120, 90, images, cacheResults);
  opened.push(s);
  paintScene(s.painter, scene);
  return s;
}

/** One frame of the scene on the kind of surface the live canvas falls back to. */
function softwareFrame(images: ImageStore): Uint8Array {
  const { ck, fontMgr } = runtime;
  const surface = ck.MakeSurface(120, 90)!;
  try {
    const painter = new SkiaPainter(ck, surface.getCanvas(), 120, 90, {
      images,
      fontMgr,
      cacheResults: true,
    });
    paintScene(painter, SCENE);
    surface.flush();
    const info = { ...surface.imageInfo(), alphaType: ck.AlphaType.Unpremul };
    return surface.getCanvas().readPixels(0, 0, info) as Uint8Array;
  } finally {
    // Its pixels were allocated with it: dispose frees both.
    surface.dispose();
  }
}

function storeWith(color: Rgba8): ImageStore {
  const images = createImageStore();
  images.set(
    "photo",
    makeTestImage(runtime.ck, 8, 8, () => color),
  );
  return images;
}

describe("cached drawing", () => {
  // Offscreen renders paint on premultiplied surfaces; the live software surface is unpremultiplied.
  it.each([
    ["an offscreen surface", (images: ImageStore) => frame(images).pixels()],
    ["the live software surface", (images: ImageStore) => softwareFrame(images)],
  ])("gives every frame on %s the pixels of the first, uncached one", (_, paint) => {
    const images = storeWith(RED);
    const [first, ...later] = [0, 1, 2, 3].map(() => paint(images));
    for (const pixels of later) expect(pixels).toEqual(first);
  });

  it("follows whatever a frame changes", () => {
    const images = storeWith(RED);
    for (let i = 0; i < 3; i++) frame(images);
    expectColor(frame(images).pixel(40, 30), [191, 64, 0, 255], 4);
    images.set(
      "photo",
      makeTestImage(runtime.ck, 8, 8, () => BLUE),
    );
    expectColor(frame(images).pixel(40, 30), [0, 64, 191, 255], 4);
    expectColor(
      frame(images, { ...SCENE, background: "#ff0000" }).pixel(118, 5),
      [255, 4, 4, 255],
      6,
    );
    const moved = frame(images, { ...SCENE, dx: 30 });
    expectColor(moved.pixel(80, 30), [0, 64, 191, 255], 4);
    expectColor(moved.pixel(20, 30), [212, 212, 212, 255], 4);
    const green = frame(images, { ...SCENE, sticker: "#00ff00" }).pixel(105, 75);
    expect(green[1]).toBeGreaterThan(green[0] + 60);
    const texts = (color: string) => frame(images, { ...SCENE, text: color }).pixels();
    expect(texts("#ff00ff")).not.toEqual(texts("#ffffff"));
  });

  // A gradient square drawn on several frames, then once with one thing changed: the cached
  // frame must match a render of the changed draw on an empty cache.
  interface Square {
    surfaceWidth: number;
    radius: number;
  }
  it.each<[string, Square, Square]>([
    ["corner radius", { surfaceWidth: 100, radius: 0 }, { surfaceWidth: 100, radius: 20 }],
    ["surface size", { surfaceWidth: 50, radius: 0 }, { surfaceWidth: 100, radius: 0 }],
  ])("serves no stale pixels when only the %s changes", (_, before, after) => {
    const draw = ({ surfaceWidth, radius }: Square) => {
      const s = pixelSurface(runtime, surfaceWidth, 60, createImageStore(), true);
      opened.push(s);
      s.painter.clear();
      s.painter.drawRect({ x: 0, y: 0, width: 100, height: 60 }, background("#0000ff"), radius);
      return s.pixels();
    };
    for (let i = 0; i < 3; i++) draw(before);
    const cached = draw(after);
    clearResultCache();
    expect(cached).toEqual(draw(after));
  });

  it("keeps within its pixel budget, oldest first, and draws what it cannot keep", () => {
    clearResultCache(5_000);
    const s = pixelSurface(runtime, 120, 90, createImageStore(), true);
    opened.push(s);
    const square = (x: number, size: number, to: string) => {
      for (let i = 0; i < 2; i++)
        s.painter.drawRect({ x, y: 0, width: size, height: size }, background(to), 0);
    };
    // 60 × 60 fits twice over; a second one pushes the first out; 80 × 80 never fits.
    square(0, 60, "#ff0000");
    square(60, 60, "#0000ff");
    square(0, 60, "#00ff00");
    square(40, 80, "#000000");
    square(0, 60, "#00ff00");
    expectColor(s.pixel(59, 10), [130, 255, 130, 255], 8);
    expectColor(s.pixel(119, 79), [0, 0, 0, 255], 8);
  });

  it("composites faded groups exactly as layers over the whole surface would", () => {
    // The reference: the same calls with a plain, unbounded layer per group.
    class UnboundedGroups extends SkiaPainter {
      override pushOpacity(alpha: number): void {
        const paint = new this.ck.Paint();
        paint.setAlphaf(alpha);
        this.canvas.saveLayer(paint);
        paint.delete();
      }
      override popOpacity(): void {
        this.canvas.restore();
      }
    }
    // The reference card: stickers with faded shadows at fractional offsets, at full size.
    const images = createImageStore();
    const { project, artboard } = referenceCard(runtime.ck, images);
    const { ck, fontMgr } = runtime;
    const [ours, reference] = [SkiaPainter, UnboundedGroups].map((Kind) => {
      const s = pixelSurface(runtime, 1080, 1350, images);
      opened.push(s);
      const painter = new Kind(ck, s.painter.canvas, 1080, 1350, { images, fontMgr });
      paintArtboard(project, artboard, painter, { timeMs: 700 });
      return s.pixels();
    });
    let differing = 0;
    for (let i = 0; i < ours.length; i++) if (ours[i] !== reference[i]) differing++;
    expect(differing).toBe(0);
  });
});
