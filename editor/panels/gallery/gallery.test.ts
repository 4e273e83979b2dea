import { createTextElement, placeLibraryItem } from "../../canvas";
import { applyOperation, contentSignature } from "../../model";
import { projectWith } from "../testing";
import { findGalleryEntry, itemMenuPosition } from "./galleryDrag";
import { buildPreviewProject, previewArtboard } from "./previewProject";

describe("preview project", () => {
  it("centres a wide element on a clamped horizontal artboard", () => {
    const text = createTextElement("Nuevo single", {
      box: { x: 0.1, y: 0.2, width: 0.7, height: 0.12 },
    });
    const project = projectWith(text);
    const preview = buildPreviewProject(project, {
      ...text,
      rotation: 30,
      opacity: 0.2,
      visible: false,
    });
    expect(preview.artboard).toMatchObject({
      id: "miniatura",
      ratio: { a: 2500, b: 1000 },
      orientation: "horizontal",
    });
    const box = preview.artboard.overrides[text.id]?.box;
    const c = 0.7 / 0.12;
    expect(box?.width).toBeCloseTo(0.92);
    expect(box?.height).toBeCloseTo((0.92 * 2.5) / c);
    expect(box!.x + box!.width / 2).toBeCloseTo(0.5);
    expect(box!.y + box!.height / 2).toBeCloseTo(0.5);
    expect(preview.project.elements).toEqual([{ ...text, rotation: 0, opacity: 1, visible: true }]);
    expect(preview.project.elementIndex).toEqual({ [text.id]: 0 });
    expect(preview.project.artboards.map((a) => a.id)).toEqual([
      project.primaryArtboardId,
      "miniatura",
    ]);
    expect(preview.artboard.background).toEqual(project.artboards[0].background);
  });

  it("fills the height of a tall element's preview", () => {
    const tall = createTextElement("|", { box: { x: 0, y: 0, width: 0.1, height: 0.8 } });
    const preview = buildPreviewProject(projectWith(tall), tall);
    expect(preview.artboard).toMatchObject({ ratio: { a: 1000, b: 400 }, orientation: "vertical" });
    expect(preview.artboard.overrides[tall.id]?.box?.height).toBe(0.92);
    expect(previewArtboard(projectWith(), 1)).toMatchObject({
      ratio: { a: 1000, b: 1000 },
      orientation: "horizontal",
    });
  });
});

it("finds a gallery entry by its key, and nothing for an unknown key", () => {
  const text = createTextElement("Hola");
  let project = projectWith(text);
  project = applyOperation(project, placeLibraryItem(project, { element: text }).op);
  expect(findGalleryEntry(project, contentSignature(text))).toMatchObject({
    element: project.elements[0],
    enUso: true,
    copias: 2,
  });
  expect(findGalleryEntry(project, "otra")).toBeUndefined();
});

it("keeps the item menu inside the window", () => {
  const window = { width: 1280, height: 800 };
  expect(itemMenuPosition({ x: 100, y: 100 }, window)).toEqual({ x: 100, y: 100 });
  expect(itemMenuPosition({ x: 1270, y: 790 }, window)).toEqual({ x: 1024, y: 728 });
});
