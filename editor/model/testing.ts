// Builders of complete, valid records for tests and benchmarks of every subsystem.
import { DEFAULT_CONSTRAINTS, DEFAULT_IMAGE_EFFECTS } from "./defaults";
import { buildElementIndex, createProject } from "./project";
import type {
  Artboard,
  AspectRatio,
  Element,
  ElementBase,
  GroupElement,
  ImageElement,
  Orientation,
  PlatformBadgesElement,
  Project,
  ShapeElement,
  StickerElement,
  TextElement,
  TextFormat,
} from "./records";

const base = (id: string, name: string): Omit<ElementBase, "type"> => ({
  id,
  name,
  box: { x: 0.25, y: 0.4, width: 0.5, height: 0.2 },
  constraints: DEFAULT_CONSTRAINTS,
  rotation: 0,
  opacity: 1,
  visible: true,
  locked: false,
  slot: "free",
});

export const textStyle = (): TextFormat => ({
  fontFamily: "Inter",
  fontWeight: 700,
  italic: false,
  fontSize: 0.08,
  autoFit: false,
  letterSpacing: 0,
  lineHeight: 1.2,
  align: "center",
  transform: "none",
  paint: { type: "solid", color: "#ffffff" },
  stroke: null,
  shadow: null,
});

export const textElement = (id: string, patch: Partial<TextElement> = {}): TextElement => ({
  ...base(id, `Texto ${id}`),
  type: "text",
  text: "Ya disponible",
  style: textStyle(),
  ...patch,
});

export const shapeElement = (id: string, patch: Partial<ShapeElement> = {}): ShapeElement => ({
  ...base(id, `Forma ${id}`),
  type: "shape",
  shape: "rect",
  fill: { type: "solid", color: "#ff0055" },
  stroke: null,
  cornerRadius: 0.1,
  ...patch,
});

export const imageElement = (id: string, patch: Partial<ImageElement> = {}): ImageElement => ({
  ...base(id, `Imagen ${id}`),
  type: "image",
  assetId: "asset0000000000a",
  effects: DEFAULT_IMAGE_EFFECTS,
  cornerRadius: 0,
  ...patch,
});

export const stickerElement = (
  id: string,
  patch: Partial<StickerElement> = {},
): StickerElement => ({
  ...base(id, `Pegatina ${id}`),
  type: "sticker",
  stockId: "estrella",
  tint: null,
  outline: { color: "#ffffff", width: 0.01 },
  shadow: null,
  ...patch,
});

export const badgesElement = (
  id: string,
  patch: Partial<PlatformBadgesElement> = {},
): PlatformBadgesElement => ({
  ...base(id, `Plataformas ${id}`),
  type: "platformBadges",
  slot: "platforms",
  platforms: ["spotify", "ytmusic"],
  layout: "row",
  showNames: false,
  gap: 0.05,
  iconVariant: "brand",
  iconTint: null,
  labelStyle: null,
  ...patch,
});

export const groupElement = (id: string, children: string[]): GroupElement => ({
  ...base(id, `Grupo ${id}`),
  type: "group",
  children,
});

export const artboard = (
  id: string,
  ratio: AspectRatio = { a: 1, b: 1 },
  orientation: Orientation = "vertical",
  patch: Partial<Artboard> = {},
): Artboard => ({
  id,
  name: `Formato ${id}`,
  ratio,
  orientation,
  background: { type: "solid", color: "#101014" },
  overrides: {},
  ...patch,
});

/** A project with the given elements and artboards; the first artboard is primary. */
export function project(elements: Element[], artboards: Artboard[] = [artboard("ab1")]): Project {
  return {
    ...createProject({ now: "2026-12-16T09:00:00.000Z" }),
    id: "proyecto00000001",
    elements,
    elementIndex: buildElementIndex(elements),
    artboards,
    primaryArtboardId: artboards[0]!.id,
  };
}
