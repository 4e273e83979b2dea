import { ASPECT_PRESETS, aspectOf, defaultArtboardName, pixelSize, presetTitle } from "./index";
import type { AspectRatio, Orientation } from "./index";

const title = (id: string) => presetTitle(ASPECT_PRESETS.find((p) => p.id === id)!);

describe("pixelSize", () => {
  it.each<[AspectRatio, Orientation, number, number, number]>([
    [{ a: 16, b: 9 }, "vertical", 1080, 608, 1080], // 607.5 rounds up
    [{ a: 16, b: 9 }, "horizontal", 360, 360, 203],
    [{ a: 191, b: 100 }, "horizontal", 1200, 1200, 628],
    [{ a: 5, b: 4 }, "vertical", 1080, 864, 1080],
    [{ a: 1, b: 1 }, "vertical", 1080, 1080, 1080],
  ])("%o %s at %i gives %i × %i", (ratio, orientation, long, width, height) => {
    expect(pixelSize(ratio, orientation, long)).toEqual({ width, height });
  });
});

describe("aspectOf", () => {
  it("is width over height for either orientation", () => {
    expect(aspectOf({ a: 16, b: 9 }, "vertical")).toBe(0.5625);
    expect(aspectOf({ a: 16, b: 9 }, "horizontal")).toBe(16 / 9);
  });
});

describe("presets and names", () => {
  it("titles a preset as its hint, a middle dot and its label", () => {
    expect(ASPECT_PRESETS.map((p) => p.id)).toEqual([
      "1-1",
      "4-5",
      "3-4",
      "9-16",
      "2-3",
      "16-9",
      "191-1",
    ]);
    expect(title("1-1")).toBe("Post cuadrado · 1:1");
    expect(title("191-1")).toBe("Enlace social · 1.91:1");
    expect(presetTitle({ ...ASPECT_PRESETS[0]!, hint: undefined })).toBe("1:1");
  });

  it.each<[AspectRatio, Orientation, string]>([
    [{ a: 16, b: 9 }, "vertical", "Stories y Reels · 9:16"],
    [{ a: 16, b: 9 }, "horizontal", "Banner / YouTube · 16:9"],
    [{ a: 191, b: 100 }, "vertical", "Enlace social · 1.91:1"],
    [{ a: 5, b: 4 }, "horizontal", "Feed de Instagram · 4:5"],
    [{ a: 1, b: 1 }, "horizontal", "Post cuadrado · 1:1"],
    [{ a: 7, b: 3 }, "vertical", "7:3"],
  ])("default name of %o %s is %s", (ratio, orientation, name) => {
    expect(defaultArtboardName(ratio, orientation)).toBe(name);
  });
});
