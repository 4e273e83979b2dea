import type { CanvasKit } from "canvaskit-wasm";
import { RASTER_ICON_FILES, iconImageKey } from "../catalog";
import { createImageStore } from "../render";
import { loadRasterIcons } from "./rasterIcons";
import type { GraphicsRuntime } from "./runtime";
import { DEFAULT_SKIA_SOURCES } from "./sources";
import { PLAIN_IMAGE, expectColor, makeTestImage, pixelSurface } from "./testing";

// Each test that needs a fresh runtime re-imports the modules: the runtime is loaded once per run.
async function freshModules() {
  vi.resetModules();
  const runtime = await import("./runtime");
  const render = await import("../render");
  return { ...runtime, sharedImageStore: render.sharedImageStore };
}

/** Counts every read and answers through the real readers. */
function countingFetch() {
  const reads = new Map<string, number>();
  const fetchBytes = async (url: string) => {
    reads.set(url, (reads.get(url) ?? 0) + 1);
    return DEFAULT_SKIA_SOURCES.fetchBytes(url);
  };
  return { reads, fetchBytes };
}

let runtime: GraphicsRuntime;
let ck: CanvasKit;

beforeAll(async () => {
  runtime = await (await freshModules()).loadSkia();
  ck = runtime.ck;
});

describe("loading the runtime", () => {
  it("shares one load: the library, each face and each icon are read once", async () => {
    const { configureSkia, loadSkia, sharedImageStore } = await freshModules();
    const { reads, fetchBytes } = countingFetch();
    configureSkia({ fetchBytes });
    const [a, b] = await Promise.all([loadSkia(), loadSkia()]);
    expect(a).toBe(b);
    expect(await loadSkia()).toBe(a);
    expect(reads.get(DEFAULT_SKIA_SOURCES.wasmUrl)).toBe(1);
    for (const url of Object.values(DEFAULT_SKIA_SOURCES.faceUrls)) expect(reads.get(url)).toBe(1);
    expect([...reads.values()].every((n) => n === 1)).toBe(true);
    expect(reads.get(DEFAULT_SKIA_SOURCES.emojiUrl)).toBe(1);
    const families = Array.from({ length: a.fontMgr.countFamilies() }, (_, i) =>
      a.fontMgr.getFamilyName(i),
    );
    expect(families.sort()).toEqual(["Inter", "Twemoji"]);
    for (const file of RASTER_ICON_FILES)
      expect(sharedImageStore.has(iconImageKey(file))).toBe(true);
    expect(() => configureSkia({})).toThrow(/already started/);
  });

  it("fails every call with the same error when a weight has no face file", async () => {
    const { configureSkia, loadSkia } = await freshModules();
    const { 400: regular, 500: medium, 800: extraBold } = DEFAULT_SKIA_SOURCES.faceUrls;
    configureSkia({ faceUrls: { 400: regular, 500: medium, 800: extraBold } });
    const first = await loadSkia().catch((error: unknown) => error);
    expect(first).toEqual(new Error("Falta la URL de la cara 700"));
    await expect(loadSkia()).rejects.toBe(first);
  });

  it("names the file that is not a font", async () => {
    const { makeFontManager } = await freshModules();
    const face = await DEFAULT_SKIA_SOURCES.fetchBytes(DEFAULT_SKIA_SOURCES.faceUrls[400]);
    const garbage = new Uint8Array([1, 2, 3]).buffer;
    expect(() => makeFontManager(ck, [face, garbage], face)).toThrow(
      "No se pudo leer la fuente 2 de 3 (Inter)",
    );
    expect(() => makeFontManager(ck, [face], garbage)).toThrow(
      "No se pudo leer la fuente 2 de 2 (Twemoji)",
    );
  });
});

describe("raster icons", () => {
  const red = () => [255, 0, 0, 255] as [number, number, number, number];

  function pngDataUrl(): string {
    const image = makeTestImage(ck, 4, 4, red);
    const bytes = image.encodeToBytes()!;
    image.delete();
    return `data:image/png;base64,${Buffer.from(bytes).toString("base64")}`;
  }

  it("decodes data: addresses from their text without fetching them", async () => {
    const images = createImageStore();
    const fetchBytes = vi.fn(async (url: string): Promise<ArrayBuffer> => {
      throw new Error(`Refused to connect to '${url.slice(0, 20)}…' by the content policy`);
    });
    const failed = await loadRasterIcons(ck, images, fetchBytes, ["inline.png"], {
      "inline.png": pngDataUrl(),
    });
    expect(failed).toEqual([]);
    expect(fetchBytes).not.toHaveBeenCalled();
    // The badge painter finds the logo and draws it.
    const s = pixelSurface(runtime, 20, 20, images);
    s.painter.drawImage(
      iconImageKey("inline.png"),
      { x: 0, y: 0, width: 20, height: 20 },
      PLAIN_IMAGE,
    );
    expectColor(s.pixel(10, 10), [255, 0, 0, 255]);
    s.dispose();
  });

  it("lists the icons that fail and keeps the others; icons already held are not read", async () => {
    const images = createImageStore();
    images.set(iconImageKey("held.png"), "already decoded");
    const fetchBytes = vi.fn(async () => new Uint8Array([1, 2, 3]).buffer);
    const failed = await loadRasterIcons(
      ck,
      images,
      fetchBytes,
      ["held.png", "good.png", "garbage.png", "unlisted.png"],
      { "held.png": "/held.png", "good.png": pngDataUrl(), "garbage.png": "/garbage.png" },
    );
    expect(failed.sort()).toEqual(["garbage.png", "unlisted.png"]);
    expect(fetchBytes).toHaveBeenCalledTimes(1);
    expect(fetchBytes).toHaveBeenCalledWith("/garbage.png");
    expect(images.get(iconImageKey("held.png"))).toBe("already decoded");
    expect(images.has(iconImageKey("good.png"))).toBe(true);
  });
});
