// Editing on the live canvas in Debian's Chromium, on a production build of a small page:
// every gesture is checked through the document it leaves and the pixels the canvas shows.
import type { CanvasKit } from "canvaskit-wasm";
import type { Page } from "playwright-core";
import { loadSkia } from "../../../editor/skia";
import { pageInChromium } from "../chromium";

let ck: CanvasKit;

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}
interface CanvasState {
  elements: { id: string; box: Box; rotation: number }[];
  selection: string[];
  entries: { label: string; mergeKey: string | null }[];
  plays: number;
  drops: { x: number; y: number }[];
}

beforeAll(async () => {
  ({ ck } = await loadSkia());
});

const site = pageInChromium(
  { root: new URL("./page/", import.meta.url) },
  { viewport: { width: 800, height: 600 } },
  90_000,
);

let shared: Page;
let problems: string[] = [];

/** The one page, back at the starting document with the canvas painted and measured. */
async function open(): Promise<Page> {
  if (!shared) {
    shared = await site.context.newPage();
    shared.on("pageerror", (error) => problems.push(error.message));
    await shared.goto(site.url);
    await shared.waitForFunction(() => typeof window.canvasState === "function", null, {
      timeout: 30_000,
    });
  }
  await shared.evaluate(() => window.resetCanvas());
  await shared.mouse.move(0, 0);
  await shared.waitForSelector("svg.overlay");
  await frames(shared);
  return shared;
}

afterEach(() => {
  expect(problems).toEqual([]);
  problems = [];
});

const frames = (page: Page) =>
  page.evaluate(async () => {
    for (let i = 0; i < 3; i++) await new Promise(requestAnimationFrame);
  });

const state = (page: Page) => page.evaluate(() => window.canvasState() as CanvasState);

/** Page coordinates of a point in canvas units (artboard heights from the top-left corner). */
async function at(page: Page, x: number, y: number) {
  const r = (await page.locator("canvas").boundingBox())!;
  return { x: r.x + x * r.height, y: r.y + y * r.height };
}

async function drag(page: Page, from: [number, number], to: [number, number], steps = 6) {
  const a = await at(page, ...from);
  const b = await at(page, ...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
}

async function click(page: Page, x: number, y: number) {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y);
}

/** RGBA, unpremultiplied, and the size of an encoded picture. */
function decode(bytes: Uint8Array) {
  const image = ck.MakeImageFromEncoded(bytes)!;
  try {
    const width = image.width();
    const height = image.height();
    const data = image.readPixels(0, 0, {
      width,
      height,
      colorType: ck.ColorType.RGBA_8888,
      alphaType: ck.AlphaType.Unpremul,
      colorSpace: ck.ColorSpace.SRGB,
    }) as Uint8Array;
    return { width, height, data };
  } finally {
    image.delete();
  }
}

/** The canvas as shown, without the overlay (the selection is cleared first). */
async function pixels(page: Page) {
  await page.keyboard.press("Escape");
  await frames(page);
  const { width, height, data } = decode(
    await page.locator("canvas").screenshot({ animations: "allow" }),
  );
  return (x: number, y: number) => {
    const i = (Math.round(y * height) * width + Math.round(x * height)) * 4;
    return [data[i]!, data[i + 1]!, data[i + 2]!];
  };
}

const RED = [255, 0, 0];
const BACKGROUND = [16, 16, 20];
const near = (got: number[], want: number[]) =>
  got.every((v, i) => Math.abs(v - want[i]!) <= 12) || `${got} is not ${want}`;

const boxOf = async (page: Page, id: string) =>
  (await state(page)).elements.find((e) => e.id === id)!;

const closeTo = (got: Box, want: Box, digits = 2) => {
  for (const k of ["x", "y", "width", "height"] as const)
    expect(got[k]).toBeCloseTo(want[k], digits);
};

describe("editing on the live canvas", () => {
  it("drags an element as one history entry and shows it where it went", async () => {
    const page = await open();
    await drag(page, [0.2, 0.2], [0.43, 0.32]);
    const s = await state(page);
    expect(s.selection).toEqual(["rojo"]);
    expect(s.entries).toEqual([{ label: "Editar rojo", mergeKey: "move:rojo" }]);
    closeTo((await boxOf(page, "rojo")).box, { x: 0.33, y: 0.22, width: 0.2, height: 0.2 });
    const px = await pixels(page);
    expect(near(px(0.43, 0.32), RED)).toBe(true);
    expect(near(px(0.2, 0.15), BACKGROUND)).toBe(true);
  }, 60_000);

  it("resizes with Shift and Alt about the centre, keeping the aspect", async () => {
    const page = await open();
    await click(page, 0.2, 0.2);
    await page.keyboard.down("Shift");
    await page.keyboard.down("Alt");
    await drag(page, [0.3, 0.3], [0.35, 0.32]);
    await page.keyboard.up("Alt");
    await page.keyboard.up("Shift");
    const s = await state(page);
    expect(s.entries.map((e) => e.mergeKey)).toEqual(["se:rojo"]);
    closeTo((await boxOf(page, "rojo")).box, { x: 0.05, y: 0.05, width: 0.3, height: 0.3 });
    const px = await pixels(page);
    expect(near(px(0.07, 0.07), RED)).toBe(true);
    expect(near(px(0.33, 0.33), RED)).toBe(true);
    expect(near(px(0.37, 0.2), BACKGROUND)).toBe(true);
  }, 60_000);

  it("turns by the rotate handle in steps of 15 degrees with Shift", async () => {
    const page = await open();
    await click(page, 0.2, 0.2);
    const scale = (await page.locator("canvas").boundingBox())!.height;
    await page.keyboard.down("Shift");
    // From straight above the centre to up and to the right: a turn of about 45 degrees.
    await drag(page, [0.2, 0.1 - 22 / scale], [0.41, -0.02]);
    await page.keyboard.up("Shift");
    const rojo = await boxOf(page, "rojo");
    expect(rojo.rotation).toBe(45);
    closeTo(rojo.box, { x: 0.1, y: 0.1, width: 0.2, height: 0.2 }, 9);
    const px = await pixels(page);
    // Beyond the unturned square's side, inside the turned one's corner.
    expect(near(px(0.33, 0.2), RED)).toBe(true);
    expect(near(px(0.11, 0.11), BACKGROUND)).toBe(true);
  }, 60_000);

  it("selects what a marquee meets and draws the marquee over the canvas", async () => {
    const page = await open();
    const a = await at(page, 0.5, 0.02);
    const b = await at(page, 0.9, 0.9);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 5 });
    await frames(page);
    expect(await page.locator("svg.overlay rect.marquesina").count()).toBe(1);
    // The marquee's fill tints the dark background with the selection colour.
    const shot = await page.screenshot({
      clip: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 - 40, width: 1, height: 1 },
    });
    const [r, , bl] = decode(shot).data;
    expect(bl!).toBeGreaterThan(r! + 10);
    await page.mouse.up();
    const s = await state(page);
    expect(s.selection).toEqual(["verde", "azul"]);
    expect(s.entries).toEqual([]);
    expect(await page.locator("svg.overlay rect.seleccion.miembro").count()).toBe(2);
    expect(await page.locator("svg.overlay rect.marquesina").count()).toBe(0);
  }, 60_000);

  it("adds a dropped image file at the drop point, also handing over points in the margin", async () => {
    const page = await open();
    const surface = ck.MakeSurface(100, 50)!;
    surface.getCanvas().clear(ck.Color(255, 230, 0, 1));
    const shot = surface.makeImageSnapshot();
    const png = Array.from(shot.encodeToBytes()!);
    shot.delete();
    surface.delete();
    const dropAt = async (x: number, y: number) => {
      const p = await at(page, x, y);
      const data = await page.evaluateHandle((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(
          new File([new Uint8Array(bytes)], "amarillo.png", { type: "image/png" }),
        );
        return transfer;
      }, png);
      await page
        .locator(".lienzo")
        .dispatchEvent("drop", { dataTransfer: data, clientX: p.x, clientY: p.y });
    };
    await dropAt(0.4, 0.45);
    await page.waitForFunction(() => window.canvasState().elements.length === 4);
    const s = await state(page);
    expect(s.drops[0]!.x).toBeCloseTo(0.4, 2);
    closeTo(s.elements[3]!.box, { x: 0.05, y: 0.275, width: 0.7, height: 0.35 });
    expect(s.entries.map((e) => e.label)).toEqual(["Añadir imagen", "Añadir Imagen"]);
    await frames(page);
    const px = await pixels(page);
    expect(near(px(0.1, 0.3), [255, 230, 0])).toBe(true);
    expect(near(px(0.2, 0.15), RED)).toBe(true);

    await dropAt(-0.05, 0.5);
    await page.waitForFunction(() => window.canvasState().elements.length === 5);
    const margin = (await state(page)).drops[1]!;
    expect(margin.x).toBeLessThan(0);
  }, 60_000);

  it("groups by keyboard, picks the group with a click and enters it on a double click", async () => {
    const page = await open();
    await drag(page, [0.5, 0.02], [0.9, 0.9]);
    await page.keyboard.press("Control+g");
    expect((await state(page)).entries.map((e) => e.label)).toEqual(["Agrupar"]);
    await click(page, 0.1 + 0.6, 0.2);
    expect((await state(page)).selection).toEqual(["verde", "azul"]);
    const p = await at(page, 0.7, 0.7);
    await page.mouse.dblclick(p.x, p.y);
    expect((await state(page)).selection).toEqual(["azul"]);
    await expect
      .poll(() => page.locator("figcaption").textContent())
      .toMatch(/^Dentro del grupo · /);
    // One element selected: the frame and its nine handles.
    expect(await page.locator("svg.overlay [data-tirador]").count()).toBe(9);
    await click(page, 0.45, 0.95);
    expect(await page.locator("figcaption").textContent()).not.toMatch(/Dentro del grupo/);
  }, 60_000);

  it("renders larger as the zoom grows and says so in the caption", async () => {
    const page = await open();
    expect(await page.locator("figcaption").textContent()).toMatch(/ · 720 × 720$/);
    await page.evaluate(() => window.setZoom(1.5));
    await expect
      .poll(() => page.locator("figcaption").textContent())
      .toMatch(/ · 1440 × 1440 · 150 %$/);
    expect(await page.locator("canvas").getAttribute("width")).toBe("1440");
    expect(await page.locator("figure.artboard").getAttribute("style")).toContain("--zoom: 1.5");
  }, 60_000);

  it("draws no frame while the animation plays, yet a click selects and a drag moves", async () => {
    const page = await open();
    await page.evaluate(() => window.setPlaying(true));
    await expect.poll(() => page.locator("svg.overlay").count()).toBe(0);
    await drag(page, [0.7, 0.7], [0.75, 0.6]);
    const s = await state(page);
    expect(s.selection).toEqual(["azul"]);
    expect(s.entries).toEqual([{ label: "Editar azul", mergeKey: "move:azul" }]);
    closeTo((await boxOf(page, "azul")).box, { x: 0.65, y: 0.5, width: 0.2, height: 0.2 });
    await frames(page);
    expect(await page.locator("svg.overlay").count()).toBe(0);
    await page.evaluate(() => window.setPlaying(false));
    await expect.poll(() => page.locator("svg.overlay [data-tirador]").count()).toBe(9);
  }, 60_000);

  it.each([
    ["a button", "#boton", true],
    ["a link", "#enlace", true],
    ["a text field", "#campo", false],
    ["a slider", "#deslizador", false],
    ["a check box", "#casilla", false],
    ["a colour field", "#color", false],
    ["editable text", "#editable", false],
    ["a text area", "#area", false],
    ["a drop-down list", "#lista", false],
    ["something inside a dialog", "#en-dialogo", false],
  ])(
    "with %s (%s) focused, the canvas takes arrows, brackets and Delete: %s",
    async (_n, target, taken) => {
      const page = await open();
      await click(page, 0.2, 0.2);
      await page.focus(target);
      for (const key of ["ArrowRight", "]", "Delete"]) await page.keyboard.press(key);
      const { entries, elements } = await state(page);
      if (!taken) {
        expect(entries).toEqual([]);
        return;
      }
      expect(entries.map((e) => e.mergeKey)).toEqual(["nudge:rojo", null, null]);
      expect(elements.map((e) => e.id)).toEqual(["verde", "azul"]);
    },
    60_000,
  );

  it("toggles playback with Space on a focused button, but leaves it to a field", async () => {
    const page = await open();
    await page.fill("#campo", "");
    await page.keyboard.press(" ");
    expect(await page.inputValue("#campo")).toBe(" ");
    expect((await state(page)).plays).toBe(0);
    await page.focus("#boton");
    await page.keyboard.press(" ");
    expect((await state(page)).plays).toBe(1);
  }, 60_000);
});
