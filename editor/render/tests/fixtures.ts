// Small documents for the render tests, built by hand so each test shows what it relies on.
import type {
  Artboard,
  Asset,
  Background,
  Element,
  GroupElement,
  ImageElement,
  PlatformBadgesElement,
  Project,
  ShapeElement,
  StickerElement,
  TextElement,
  TextFormat,
} from "../../model";
import { DEFAULT_CONSTRAINTS, DEFAULT_IMAGE_EFFECTS } from "../../model";
import {
  badgesElement as buildBadges,
  groupElement as buildGroup,
  imageElement as buildImage,
  shapeElement as buildShape,
  stickerElement as buildSticker,
  textElement as buildText,
  textStyle,
} from "../../model/testing";

// The render tests' own presets over the shared builders: a box and colours their expected
// drawing calls were worked out for.
function base(id: string) {
  return {
    name: `Elemento ${id}`,
    box: { x: 0.1, y: 0.2, width: 0.5, height: 0.25 },
    constraints: DEFAULT_CONSTRAINTS,
  };
}

export const TEXT_STYLE: TextFormat = { ...textStyle(), fontSize: 0.05, letterSpacing: 0.1 };

export function textElement(id: string, fields: Partial<TextElement> = {}): TextElement {
  return buildText(id, { ...base(id), text: "Hola", style: TEXT_STYLE, ...fields });
}

export function imageElement(id: string, fields: Partial<ImageElement> = {}): ImageElement {
  return buildImage(id, { ...base(id), effects: DEFAULT_IMAGE_EFFECTS, ...fields });
}

export function shapeElement(id: string, fields: Partial<ShapeElement> = {}): ShapeElement {
  return buildShape(id, {
    ...base(id),
    fill: { type: "solid", color: "#ff0000" },
    cornerRadius: 0,
    ...fields,
  });
}

export function stickerElement(id: string, fields: Partial<StickerElement> = {}): StickerElement {
  return buildSticker(id, { ...base(id), stockId: "forma-circulo", outline: null, ...fields });
}

export function badgesElement(
  id: string,
  fields: Partial<PlatformBadgesElement> = {},
): PlatformBadgesElement {
  return buildBadges(id, { ...base(id), gap: 0.04, ...fields });
}

export function groupElement(id: string, children: string[]): GroupElement {
  return { ...buildGroup(id, children), ...base(id) };
}

export const ASSET: Asset = {
  id: "asset0000000000a",
  path: "assets/asset0000000000a",
  mimeType: "image/png",
  width: 400,
  height: 200,
  byteSize: 1234,
  source: { kind: "userFile", originalName: "foto.png" },
};

export const PRIMARY_ID = "artboard0000000p";

export function artboard(fields: Partial<Artboard> = {}): Artboard {
  return {
    id: PRIMARY_ID,
    name: "Post cuadrado · 1:1",
    ratio: { a: 1, b: 1 },
    orientation: "vertical",
    background: { type: "transparent" },
    overrides: {},
    ...fields,
  };
}

/** A square project with the given elements and background on its one artboard. */
export function project(
  elements: readonly Element[],
  background: Background = { type: "transparent" },
  fields: Partial<Project> = {},
): Project {
  const elementIndex: Record<string, number> = {};
  elements.forEach((e, i) => (elementIndex[e.id] = i));
  return {
    id: "project000000000",
    name: null,
    createdAt: "2026-12-16T09:30:00.000Z",
    updatedAt: "2026-12-16T09:30:00.000Z",
    elements,
    elementIndex,
    artboards: [artboard({ background })],
    primaryArtboardId: PRIMARY_ID,
    assets: { [ASSET.id]: ASSET },
    library: [],
    release: null,
    backgroundMeta: null,
    loopDurationMs: 2000,
    templateId: null,
    storage: { kind: "unsaved" },
    ...fields,
  };
}
