// The live canvas in Debian's Chromium: a page mounts it over a document, and its pixels must
// match an offscreen render of the same artboard at the same size.
import type { CanvasKit } from "canvaskit-wasm";
import type { Page } from "playwright-core";
import { loadSkia } from "../../../editor/skia";
import { pageInChromium } from "../chromium";

let ck: CanvasKit;

/** RGBA, unpremultiplied, of an encoded picture, decoded by the graphics library in Node. */
function decodePng(bytes: Uint8Array): Uint8Array {
  const image = ck.MakeImageFromEncoded(bytes)!;
  try {
    return image.readPixels(0, 0, {
      width: image.width(),
      height: image.height(),
      colorType: ck.ColorType.RGBA_8888,
      alphaType: ck.AlphaType.Unpremul,
      colorSpace: ck.ColorSpace.SRGB,
    }) as Uint8Array;
  } finally {
    image.delete();
  }
}

beforeAll(async () => {
  ({ ck } = await loadSkia());
});

// The page is built as the program is, so the library, faces and logos are hashed assets.
const site = pageInChromium(
  { root: new URL("./page/", import.meta.url) },
  { viewport: { width: 800, height: 600 } },
  60_000,
);

/** The live canvas as the document shows it, and the offscreen render of the same size. */
async function framesOf(page: Page, width: number, height: number) {
  // A few frames in, the loop has painted at the new size.
  await page.evaluate(async () => {
    for (let i = 0; i < 3; i++) await new Promise(requestAnimationFrame);
  });
  const live = decodePng(await page.locator("canvas").screenshot({ animations: "allow" }));
  const offscreen = await page.evaluate(([w, h]) => window.offscreenPixels(w, h), [width, height]);
  expect(live.length).toBe(width * height * 4);
  return [live, offscreen] as const;
}

/** Mean colour difference, and the share of pixels off by more than 24 in some channel. */
function difference(live: Uint8Array, offscreen: number[]) {
  let total = 0;
  let far = 0;
  for (let i = 0; i < live.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(live[i + c] - offscreen[i + c]);
      total += d;
      worst = Math.max(worst, d);
    }
    if (worst > 24) far++;
  }
  const pixels = live.length / 4;
  return { mean: total / (pixels * 3), far: far / pixels };
}

// The GPU rasterises antialiased edges a little differently from the CPU; the software surface
// is the same rasteriser as the offscreen render. Canvases set to the CPU take no WebGL even
// where there is one.
it.each([
  ["a GPU", "", "gpu", 1, 0.02],
  ["no WebGL", "?software", "software", 0.1, 0.0005],
  ["canvases set to the CPU", "?cpu", "software", 0.1, 0.0005],
] as const)(
  "shows on the live canvas, with %s, what the offscreen render paints",
  async (_case, query, surface, meanLimit, farLimit) => {
    const page = await site.context.newPage();
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.message));
    await page.goto(site.url + query);
    await page.waitForFunction(() => typeof window.resizeLive === "function", null, {
      timeout: 30_000,
    });
    // A new render size restarts the loop on a new surface of that size.
    for (const [width, height] of [
      [360, 450],
      [288, 360],
    ]) {
      await page.evaluate(([w, h]) => window.resizeLive(w, h), [width, height]);
      const [live, offscreen] = await framesOf(page, width, height);
      const { mean, far } = difference(live, offscreen);
      expect(mean).toBeLessThan(meanLimit);
      expect(far).toBeLessThan(farLimit);
    }
    expect(problems).toEqual([]);
    expect(await page.evaluate(() => window.liveError())).toBeNull();
    expect(await page.evaluate(() => window.liveSurface())).toBe(surface);
    await page.close();
  },
  60_000,
);
