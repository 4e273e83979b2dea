// The elements the user adds, with all their starting values. Pure: each returns a new record
// with a fresh id; the caller adds it with `addElementOp`.
import type { StickerDef } from "../catalog";
import type {
  Box,
  ElementBase,
  ImageElement,
  Id,
  PlatformBadgesElement,
  Shadow,
  ShapeElement,
  ShapeKind,
  StickerElement,
  Stroke,
  TextElement,
  TextFormat,
} from "../model";
import {
  DEFAULT_BADGE_PLATFORMS,
  DEFAULT_CONSTRAINTS,
  DEFAULT_IMAGE_EFFECTS,
  SHAPE_LABELS,
  newId,
} from "../model";

export const DEFAULT_TEXT_STYLE: TextFormat = Object.freeze({
  fontFamily: "Inter",
  fontWeight: 700,
  italic: false,
  fontSize: 0.06,
  autoFit: true,
  letterSpacing: 0,
  lineHeight: 1.2,
  align: "center",
  transform: "none",
  paint: Object.freeze({ type: "solid", color: "#ffffff" }),
  stroke: null,
  shadow: null,
} as const);

export const DEFAULT_TEXT_BOX: Box = Object.freeze({ x: 0.15, y: 0.44, width: 0.7, height: 0.12 });
export const DEFAULT_SHAPE_BOX: Box = Object.freeze({ x: 0.3, y: 0.35, width: 0.4, height: 0.3 });
export const DEFAULT_BADGES_BOX: Box = Object.freeze({
  x: 0.15,
  y: 0.78,
  width: 0.7,
  height: 0.08,
});

export interface StickerStylePreset {
  readonly outline: Stroke | null;
  readonly shadow: Shadow | null;
}

export type StickerStyleId = "plano" | "pegatina" | "sombra";

export const STICKER_STYLES: Readonly<Record<StickerStyleId, StickerStylePreset>> = Object.freeze({
  plano: Object.freeze({ outline: null, shadow: null }),
  pegatina: Object.freeze({
    outline: Object.freeze({ color: "#ffffff", width: 0.007 }),
    shadow: Object.freeze({ color: "#00000059", blur: 0.012, dx: 0.003, dy: 0.005 }),
  }),
  sombra: Object.freeze({
    outline: null,
    shadow: Object.freeze({ color: "#00000066", blur: 0.016, dx: 0.004, dy: 0.007 }),
  }),
});

export const STICKER_STYLE_LABELS: Readonly<Record<StickerStyleId, string>> = Object.freeze({
  plano: "Sin borde",
  pegatina: "Pegatina",
  sombra: "Solo sombra",
});

/** The finishes in the order they are offered. */
export const STICKER_STYLE_IDS: readonly StickerStyleId[] = Object.freeze([
  "plano",
  "pegatina",
  "sombra",
]);

type Common = Pick<ElementBase, "rotation" | "opacity" | "visible" | "locked">;
const common = (): Common => ({ rotation: 0, opacity: 1, visible: true, locked: false });

/** A box of w × h canvas units centred on an artboard of aspect A, in fractions of it. */
function centredBox(w: number, h: number, aspect: number): Box {
  return { x: (aspect - w) / 2 / aspect, y: (1 - h) / 2, width: w / aspect, height: h };
}

export function createTextElement(
  text: string,
  options: { readonly name?: string; readonly box?: Box } = {},
): TextElement {
  return {
    id: newId(),
    name: options.name ?? (text.trim() || "Texto"),
    type: "text",
    text,
    style: { ...DEFAULT_TEXT_STYLE },
    box: options.box ?? DEFAULT_TEXT_BOX,
    constraints: DEFAULT_CONSTRAINTS,
    ...common(),
    slot: "free",
  };
}

export function createShapeElement(
  shape: ShapeKind,
  options: { readonly name?: string; readonly box?: Box } = {},
): ShapeElement {
  const line = shape === "line";
  return {
    id: newId(),
    name: options.name ?? SHAPE_LABELS[shape],
    type: "shape",
    shape,
    fill: line ? null : { type: "solid", color: "#ffffff" },
    stroke: line ? { color: "#ffffff", width: 0.006 } : null,
    cornerRadius: 0,
    box: options.box ?? (line ? { ...DEFAULT_SHAPE_BOX, height: 0.02 } : DEFAULT_SHAPE_BOX),
    constraints: DEFAULT_CONSTRAINTS,
    ...common(),
    slot: "free",
  };
}

export interface ImageElementOptions {
  /** Width over height of the image. */
  readonly imageAspect: number;
  /** Width over height of the artboard the element is made for. */
  readonly artboardAspect: number;
  readonly fraction?: number;
  readonly name?: string;
  readonly box?: Box;
}

/** Without a box the image is centred and as large as fits in the fraction of both sides. */
export function createImageElement(assetId: Id, options: ImageElementOptions): ImageElement {
  const f = options.fraction ?? 0.7;
  const a = options.artboardAspect;
  const r = options.imageAspect;
  const w = r > a ? f * a : f * r;
  const h = r > a ? w / r : f;
  return {
    id: newId(),
    name: options.name ?? "Imagen",
    type: "image",
    assetId,
    effects: { ...DEFAULT_IMAGE_EFFECTS },
    cornerRadius: 0,
    box: options.box ?? centredBox(w, h, a),
    constraints: DEFAULT_CONSTRAINTS,
    ...common(),
    slot: "free",
  };
}

export interface StickerElementOptions {
  readonly artboardAspect: number;
  readonly fraction?: number;
  readonly style?: StickerStyleId;
  readonly name?: string;
  readonly box?: Box;
}

/** A sticker `fraction` of the artboard's height tall, centred; never shrunk to fit the width. */
export function createStickerElement(
  sticker: StickerDef,
  options: StickerElementOptions,
): StickerElement {
  const h = options.fraction ?? 0.22;
  const w = (h * sticker.viewBox.width) / sticker.viewBox.height;
  const style = STICKER_STYLES[options.style ?? "plano"];
  return {
    id: newId(),
    name: options.name ?? sticker.name,
    type: "sticker",
    stockId: sticker.id,
    tint: sticker.monochrome ? "#ffffff" : null,
    outline: style.outline,
    shadow: style.shadow,
    box: options.box ?? centredBox(w, h, options.artboardAspect),
    constraints: DEFAULT_CONSTRAINTS,
    ...common(),
    slot: "free",
  };
}

export function createBadgesElement(
  options: { readonly name?: string; readonly box?: Box } = {},
): PlatformBadgesElement {
  return {
    id: newId(),
    name: options.name ?? "Plataformas",
    type: "platformBadges",
    platforms: [...DEFAULT_BADGE_PLATFORMS],
    layout: "row",
    showNames: false,
    gap: 0.04,
    iconVariant: "white",
    iconTint: null,
    labelStyle: null,
    box: options.box ?? DEFAULT_BADGES_BOX,
    constraints: { horizontal: "center", vertical: "bottom", scale: "fit" },
    ...common(),
    slot: "platforms",
  };
}
