import { renderLongSide } from "../../canvas";
import { buildTemplateOps, styleFromPalette, TEMPLATES, type CoverPalette } from "../../import";
import { applyOperation, createProject, pixelSize, type Asset } from "../../model";
import { warmUpFrames } from "./canvasWarmUp";

const cover: Asset = {
  id: "portada",
  path: "assets/portada.jpg",
  mimeType: "image/jpeg",
  width: 256,
  height: 256,
  byteSize: 0,
  source: { kind: "userFile", originalName: "portada.jpg" },
};
const swatch = (color: [number, number, number], population: number) => ({
  color: { r: color[0], g: color[1], b: color[2] },
  population,
  saturation: 0.7,
  luminance: 0.2,
});
const palette: CoverPalette = {
  swatches: [swatch([200, 40, 50], 0.7), swatch([30, 40, 100], 0.3)],
  vibrant: swatch([200, 40, 50], 0.7),
  dark: swatch([30, 40, 100], 0.3),
};
const style = styleFromPalette(palette);

describe("the cards the welcome screen paints to warm up the live canvas", () => {
  const frames = warmUpFrames(cover, style);

  it("paint every template's card a part at a time: its background alone, then each element", () => {
    expect(frames.every((f) => f.project.elements.length <= 1)).toBe(true);
    for (const template of TEMPLATES) {
      const blank = createProject();
      const card = buildTemplateOps(blank, {
        template,
        release: frames[0]!.project.release!,
        style,
        cover,
      }).reduce(applyOperation, blank);
      const own = frames.filter((f) => f.project.templateId === template.id);
      const background = card.artboards[0]!.background;
      expect(own.map((f) => f.artboard.background)).toEqual(own.map(() => background));
      // Elements match but for their fresh ids.
      const shapes = (list: readonly { id: string }[]) => list.map(({ id: _, ...rest }) => rest);
      expect(shapes(own.flatMap((f) => f.project.elements))).toEqual(shapes(card.elements));
      expect(own[0]!.project.elements).toEqual([]);
    }
    // The blurred cover behind a card is among them, not only the style's colours.
    expect(frames.map((f) => f.artboard.background.type)).toContain("image");
  });

  it("paint at the size the live canvas has at zoom 1", () => {
    for (const { artboard, width, height } of frames) {
      expect({ width, height }).toEqual(
        pixelSize(artboard.ratio, artboard.orientation, renderLongSide(1)),
      );
    }
  });
});
