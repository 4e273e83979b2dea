// Small documents for the render tests, built by hand so each test shows what it relies on.
import type {
  Artboard,
  Asset,
  Background,
  Element,
  ElementBase,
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

type Base = Omit<ElementBase, "type">;

function base(id: string, overrides: Partial<Base> = {}): Base {
  return {
    id,
    name: `Elemento ${id}`,
    box: { x: 0.1, y: 0.2, width: 0.5, height: 0.25 },
    constraints: DEFAULT_CONSTRAINTS,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
    ...overrides,
  };
}

export const TEXT_STYLE: TextFormat = {
  fontFamily: "Inter",
  fontWeight: 700,
  italic: false,
  fontSize: 0.05,
  autoFit: false,
  letterSpacing: 0.1,
  lineHeight: 1.2,
  align: "center",
  transform: "none",
  paint: { type: "solid", color: "#ffffff" },
  stroke: null,
  shadow: null,
};

export function textElement(id: string, fields: Partial<TextElement> = {}): TextElement {
  return { ...base(id), type: "text", text: "Hola", style: TEXT_STYLE, ...fields };
}

export function imageElement(id: string, fields: Partial<ImageElement> = {}): ImageElement {
  return {
    ...base(id),
    type: "image",
    assetId: "asset0000000000a",
    effects: DEFAULT_IMAGE_EFFECTS,
    cornerRadius: 0,
    ...fields,
  };
}

export function shapeElement(id: string, fields: Partial<ShapeElement> = {}): ShapeElement {
  return {
    ...base(id),
    type: "shape",
    shape: "rect",
    fill: { type: "solid", color: "#ff0000" },
    stroke: null,
    cornerRadius: 0,
    ...fields,
  };
}

export function stickerElement(id: string, fields: Partial<StickerElement> = {}): StickerElement {
  return {
    ...base(id),
    type: "sticker",
    stockId: "forma-circulo",
    tint: null,
    outline: null,
    shadow: null,
    ...fields,
  };
}

export function badgesElement(
  id: string,
  fields: Partial<PlatformBadgesElement> = {},
): PlatformBadgesElement {
  return {
    ...base(id),
    slot: "platforms",
    type: "platformBadges",
    platforms: ["spotify", "ytmusic"],
    layout: "row",
    showNames: false,
    gap: 0.04,
    iconVariant: "brand",
    iconTint: null,
    labelStyle: null,
    ...fields,
  };
}

export function groupElement(id: string, children: string[]): GroupElement {
  return { ...base(id), type: "group", children };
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
