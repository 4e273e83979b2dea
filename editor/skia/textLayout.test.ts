// Text drawn by the Skia painter: the emoji face after Inter, and line breaks that do not depend
// on the pixel size of the surface.
import type { Canvas, Paragraph } from "canvaskit-wasm";
import type { Element, PlatformBadgesElement, PlatformId, Project, TextElement } from "../model";
import { buildElementIndex } from "../model";
import { defaultNameStyle, paintArtboard, sharedImageStore } from "../render";
import { renderFramePixels } from "./offscreen";
import { clearParagraphCache } from "./paragraphCache";
import type { GraphicsRuntime } from "./runtime";
import { loadSkia, renderContextOf } from "./runtime";
import { referenceCard } from "./referenceCard";
import { makeRasterSurface } from "./rasterSurface";
import { pixelSurface } from "./testing";
import { SkiaPainter } from "./skiaPainter";

let runtime: GraphicsRuntime;

beforeAll(async () => {
  runtime = await loadSkia();
});

const NINE: PlatformId[] = [
  "spotify",
  "ytmusic",
  "appleMusic",
  "youtube",
  "amazonMusic",
  "deezer",
  "tidal",
  "soundcloud",
  "bandcamp",
];

function withElements(project: Project, elements: Element[]): Project {
  return { ...project, elements, elementIndex: buildElementIndex(elements) };
}

/** The reference card with all nine platforms and their names switched on. */
function nineCard() {
  const { project, artboard } = referenceCard(runtime.ck, sharedImageStore);
  const elements = project.elements.map((e): Element => {
    if (e.type !== "platformBadges") return e;
    const badges: PlatformBadgesElement = { ...e, platforms: NINE, showNames: true };
    return { ...badges, labelStyle: defaultNameStyle(badges) };
  });
  return { project: withElements(project, elements), artboard };
}

/** Strongly coloured: far from grey, as no antialiased edge of a one-colour glyph is. */
const colourful = (r: number, g: number, b: number) =>
  Math.max(r, g, b) - Math.min(r, g, b) > 120 && r > 180 && b < 100;

describe("emoji in texts", () => {
  // White text on a black artboard: only the emoji can put colour on it.
  function countColourful(text: string): number {
    const { project, artboard } = referenceCard(runtime.ck, sharedImageStore);
    const base = project.elements.find((e): e is TextElement => e.id === "availability")!;
    const one: TextElement = { ...base, text, box: { x: 0.05, y: 0.4, width: 0.9, height: 0.2 } };
    const plain = {
      ...withElements(project, [one]),
      background: { type: "solid" as const, color: "#000000" },
    };
    const [w, h] = [400, 500];
    const pixels = renderFramePixels(renderContextOf(runtime), plain, artboard, w, h, 0)!;
    let n = 0;
    for (let at = 0; at < pixels.length; at += 4) {
      if (colourful(pixels[at], pixels[at + 1], pixels[at + 2])) n++;
    }
    return n;
  }

  it("draws the emoji of a text in colour, in an export as on the canvas", () => {
    expect(countColourful("Ya disponible")).toBe(0);
    // The flame is orange and yellow; a missing glyph would be a white box.
    expect(countColourful("🔥 Ya disponible")).toBeGreaterThan(50);
  });
});

interface DrawnLine {
  text: string;
  /** Left end, baseline and width of the line, in artboard heights. */
  left: number;
  baseline: number;
  width: number;
}

/** Every paragraph the painter draws, line by line, as the surface places it. */
function drawnLines(width: number, height: number): DrawnLine[][] {
  const { project, artboard } = nineCard();
  const raster = makeRasterSurface(runtime.ck, width, height)!;
  const canvas = raster.surface.getCanvas();
  const drawn: DrawnLine[][] = [];
  const texts = new Map<Paragraph, string>();
  const watched = new Proxy(canvas, {
    get(target, name) {
      // Only where the lines go is looked at: nothing is rasterised.
      if (typeof name === "string" && name.startsWith("draw") && name !== "drawParagraph") {
        return () => undefined;
      }
      if (name === "drawParagraph") {
        return (p: Paragraph, x: number, y: number) => {
          const m = target.getTotalMatrix();
          const text = texts.get(p) ?? "";
          drawn.push(
            p.getLineMetrics().map((line) => ({
              text: text.slice(line.startIndex, line.endExcludingWhitespaces),
              left: (m[0] * (x + line.left) + m[2]) / height,
              baseline: (m[4] * (y + line.baseline) + m[5]) / height,
              width: (m[0] * line.width) / height,
            })),
          );
        };
      }
      const value = Reflect.get(target, name) as unknown;
      return typeof value === "function" ? (value as () => unknown).bind(target) : value;
    },
  }) as Canvas;
  const painter = new SkiaPainter(runtime.ck, watched, width, height, {
    images: sharedImageStore,
    fontMgr: runtime.fontMgr,
  });
  // The laid-out paragraph does not keep its text: note it when each is drawn.
  const paint = painter.paintParagraph.bind(painter);
  painter.paintParagraph = (rect, run, pass) => {
    const build = painter.buildParagraph.bind(painter);
    painter.buildParagraph = (r, p, s) => {
      const built = build(r, p, s);
      texts.set(built, r.text);
      return built;
    };
    paint(rect, run, pass);
    painter.buildParagraph = build;
  };
  clearParagraphCache();
  paintArtboard(project, artboard, painter, { timeMs: 0 });
  raster.release();
  return drawn;
}

describe("text layout at any pixel size", () => {
  it("breaks and places every line of the nine-platform card alike at 720, 1080 and 3000 px", () => {
    const [small, medium, large] = [720, 1080, 3000].map((w) => drawnLines(w, (w * 5) / 4));
    // Five texts (the title twice: outline and fill), nine names and TIDAL in place of a logo.
    expect(small).toHaveLength(16);
    expect(small.flat().map((l) => l.text)).toContain("TIDAL");
    expect(small.flat().map((l) => l.text)).not.toContain("TIDA");
    for (const other of [medium, large]) {
      expect(other.map((p) => p.map((l) => l.text))).toEqual(
        small.map((p) => p.map((l) => l.text)),
      );
      other.flat().forEach((line, i) => {
        const at = small.flat()[i];
        for (const key of ["left", "baseline", "width"] as const) {
          expect(line[key]).toBeCloseTo(at[key], 5);
        }
      });
    }
  });
});

describe("the live canvas's text cost", () => {
  it("lays nothing out again when the same card is drawn again", () => {
    const { project, artboard } = nineCard();
    const builds = vi.spyOn(runtime.ck.ParagraphBuilder, "MakeFromFontProvider");
    const frame = (width: number) => {
      const { painter, dispose } = pixelSurface(runtime, width, (width * 5) / 4, sharedImageStore);
      builds.mockClear();
      paintArtboard(project, artboard, painter, { timeMs: 0 });
      dispose();
      return builds.mock.calls.length;
    };
    clearParagraphCache();
    expect(frame(400)).toBeGreaterThan(16);
    expect(frame(400)).toBe(0);
    builds.mockRestore();
  });
});
