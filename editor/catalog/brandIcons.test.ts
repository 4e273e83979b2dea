import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { CanvasKit } from "canvaskit-wasm";
import type { IconVariant, PlatformId } from "../model";
import { loadCanvasKit } from "../../scripts/catalog/canvasKit";
import { skiaBounds } from "../../scripts/catalog/pathCheck";
import type { BrandIcon, BrandIconShape } from ".";
import {
  ICON_PROVENANCE_NOTES,
  iconImageKey,
  iconShapeColor,
  iconVariantFor,
  PLATFORM_ICONS,
  RASTER_ICON_FILES,
  RASTER_ICON_URLS,
} from ".";

const ASSETS = join(__dirname, "..", "..", "assets");

let ck: CanvasKit;
beforeAll(async () => {
  ck = await loadCanvasKit();
});

const icon = (p: PlatformId): BrandIcon => {
  const found = PLATFORM_ICONS[p];
  if (!found) throw new Error(`no icon for ${p}`);
  return found;
};

/** Width, height, bit depth and colour type from a PNG's header. */
function pngHeader(bytes: Uint8Array): [number, number, number, number] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  expect([...bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return [view.getUint32(16), view.getUint32(20), bytes[24]!, bytes[25]!];
}

/** The bytes behind a raster icon's address, as the graphics runtime would fetch them. */
function rasterBytes(file: string): Uint8Array {
  const url = RASTER_ICON_URLS[file]!;
  const inline = /^data:image\/png;base64,(.+)$/.exec(url);
  if (inline) return Buffer.from(inline[1]!, "base64");
  return readFileSync(join(ASSETS, "platforms", file));
}

describe("platform icons", () => {
  it.each<[PlatformId, BrandIcon["kind"] | null, IconVariant[]]>([
    ["spotify", "vector", ["black", "white"]],
    ["ytmusic", "raster", ["brand"]],
    ["appleMusic", "vector", ["black", "white"]],
    ["youtube", "vector", ["black", "white"]],
    ["amazonMusic", "vector", ["brand"]],
    ["deezer", "raster", ["brand"]],
    ["tidal", null, []],
    ["soundcloud", "raster", ["black", "white"]],
    ["bandcamp", "raster", ["black", "white"]],
  ])("%s is %s with variants %j", (platform, kind, variants) => {
    const entry = PLATFORM_ICONS[platform];
    expect(entry?.kind ?? null).toBe(kind);
    if (entry) expect(entry.variants).toEqual(variants);
  });

  it.each(["constructor", "toString", "__proto__"])(
    "finds no icon and no note for the id %j, which a project file may carry",
    (id) => {
      expect(PLATFORM_ICONS[id as PlatformId]).toBeUndefined();
      expect(ICON_PROVENANCE_NOTES[id as PlatformId]).toBeUndefined();
    },
  );

  it("has a file of the stated size, 8-bit RGBA, for every variant of every raster icon", () => {
    const listed: string[] = [];
    for (const entry of Object.values(PLATFORM_ICONS)) {
      if (entry.kind !== "raster") continue;
      expect(Object.keys(entry.files).sort()).toEqual([...entry.variants].sort());
      for (const f of Object.values(entry.files)) {
        listed.push(f.file);
        expect(pngHeader(rasterBytes(f.file)), f.file).toEqual([f.width, f.height, 8, 6]);
      }
    }
    expect([...RASTER_ICON_FILES].sort()).toEqual(listed.sort());
    expect(Object.keys(RASTER_ICON_URLS).sort()).toEqual([...RASTER_ICON_FILES].sort());
  });

  it("carries only the two SoundCloud pictures inline", () => {
    const inline = RASTER_ICON_FILES.filter((f) => RASTER_ICON_URLS[f]!.startsWith("data:"));
    expect(inline).toEqual(["soundcloud-black.png", "soundcloud-white.png"]);
  });

  it("has vector shapes that parse and fill their grid", () => {
    for (const [platform, entry] of Object.entries(PLATFORM_ICONS)) {
      if (entry.kind !== "vector") continue;
      const { width, height } = entry.viewBox;
      let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
      for (const shape of entry.shapes) {
        const b = skiaBounds(ck, shape.d);
        expect(b, platform).not.toBeNull();
        [left, top] = [Math.min(left, b!.left), Math.min(top, b!.top)];
        [right, bottom] = [Math.max(right, b!.right), Math.max(bottom, b!.bottom)];
      }
      expect(left, platform).toBeGreaterThan(-0.01);
      expect(top, platform).toBeGreaterThan(-0.01);
      expect(right, platform).toBeLessThan(width + 0.01);
      expect(bottom, platform).toBeLessThan(height + 0.01);
      // Scaled to the grid: the ink spans it fully in at least one direction.
      const span = Math.max((right - left) / width, (bottom - top) / height);
      expect(span, platform).toBeGreaterThan(0.995);
    }
  });

  it("draws the Amazon Music stand-in as a teal disc under 13 dark shapes", () => {
    const entry = icon("amazonMusic");
    if (entry.kind !== "vector") throw new Error("expected a vector icon");
    expect(entry.shapes.map((s) => s.brandColor)).toEqual([
      "#25d1da",
      ...Array(13).fill("#14191a"),
    ]);
    expect(skiaBounds(ck, entry.shapes[0]!.d)).toEqual({
      left: 0,
      top: 0,
      right: 1024,
      bottom: 1024,
    });
    expect(entry.shapes.every((s) => !s.evenOdd)).toBe(true);
    expect(entry.source).toMatch(/propia/);
  });

  it("keeps the fill rules of the vector logos", () => {
    const rules = (p: PlatformId) => {
      const entry = icon(p);
      return entry.kind === "vector" ? entry.shapes.map((s) => [s.evenOdd, s.brandColor]) : null;
    };
    expect(rules("spotify")).toEqual([[false, null]]);
    expect(rules("appleMusic")).toEqual([[true, null]]);
    expect(rules("youtube")).toEqual([[false, null]]);
  });
});

describe("icon variants and colours", () => {
  it.each<[PlatformId, IconVariant, IconVariant]>([
    ["amazonMusic", "white", "brand"],
    ["amazonMusic", "black", "brand"],
    ["spotify", "brand", "black"],
    ["spotify", "white", "white"],
    ["soundcloud", "white", "white"],
    ["ytmusic", "black", "brand"],
  ])("%s asked for %s gets %s", (platform, wanted, resolved) => {
    expect(iconVariantFor(icon(platform), wanted)).toBe(resolved);
  });

  const plain: BrandIconShape = { d: "M0 0h1v1z", brandColor: null, evenOdd: false };
  const coloured: BrandIconShape = { ...plain, brandColor: "#25d1da" };
  it.each<[BrandIconShape, IconVariant, string]>([
    [plain, "black", "#000000"],
    [plain, "white", "#ffffff"],
    [plain, "brand", "#000000"],
    [coloured, "white", "#25d1da"],
    [coloured, "black", "#25d1da"],
  ])("shape %o in %s is painted %s", (shape, variant, color) => {
    expect(iconShapeColor(shape, variant)).toBe(color);
  });

  it("keys raster icons in the image store apart from asset ids", () => {
    expect(iconImageKey("deezer.png")).toBe("@icon/deezer.png");
  });
});

describe("provenance notes", () => {
  it("explain the five platforms whose icon is missing or raster", () => {
    expect(Object.keys(ICON_PROVENANCE_NOTES).sort()).toEqual(
      ["bandcamp", "deezer", "soundcloud", "tidal", "ytmusic"].sort(),
    );
    expect(ICON_PROVENANCE_NOTES.tidal).toMatch(
      /^No hay descarga en el portal: los assets se piden a \S+@\S+\.\w+\. /,
    );
    expect(ICON_PROVENANCE_NOTES.deezer).toMatch(
      / Tiene variante monocroma oficial, así que encajará en cuanto esté el archivo\.$/,
    );
  });
});
