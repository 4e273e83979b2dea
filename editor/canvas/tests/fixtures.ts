// Small documents for the canvas tests, built by hand so each test shows what it relies on.
import type {
  Artboard,
  AspectRatio,
  Box,
  Element,
  GroupElement,
  Orientation,
  Project,
  ShapeElement,
  TextElement,
} from "../../model";
import { DEFAULT_CONSTRAINTS, buildElementIndex, createProject } from "../../model";

export function box(x: number, y: number, width: number, height: number): Box {
  return { x, y, width, height };
}

export function shape(id: string, b: Box, patch: Partial<ShapeElement> = {}): ShapeElement {
  return {
    id,
    name: `Forma ${id}`,
    type: "shape",
    shape: "rect",
    fill: { type: "solid", color: "#ff0055" },
    stroke: null,
    cornerRadius: 0,
    box: b,
    constraints: DEFAULT_CONSTRAINTS,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
    ...patch,
  };
}

export function text(id: string, b: Box, patch: Partial<TextElement> = {}): TextElement {
  return {
    id,
    name: `Texto ${id}`,
    type: "text",
    text: "Hola",
    style: {
      fontFamily: "Inter",
      fontWeight: 700,
      italic: false,
      fontSize: 0.05,
      autoFit: false,
      letterSpacing: 0,
      lineHeight: 1.2,
      align: "center",
      transform: "none",
      paint: { type: "solid", color: "#ffffff" },
      stroke: null,
      shadow: null,
    },
    box: b,
    constraints: DEFAULT_CONSTRAINTS,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
    ...patch,
  };
}

export function group(id: string, children: string[], b: Box = box(0, 0, 1, 1)): GroupElement {
  return {
    id,
    name: `Grupo ${id}`,
    type: "group",
    children,
    box: b,
    constraints: DEFAULT_CONSTRAINTS,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
  };
}

export function board(
  id: string,
  ratio: AspectRatio = { a: 1, b: 1 },
  orientation: Orientation = "vertical",
  overrides: Artboard["overrides"] = {},
): Artboard {
  return {
    id,
    name: `Formato ${id}`,
    ratio,
    orientation,
    background: { type: "solid", color: "#101014" },
    overrides,
  };
}

/** A document with the given elements; the first artboard is the primary one. */
export function doc(elements: Element[], artboards: Artboard[] = [board("ab1")]): Project {
  return {
    ...createProject({ now: "2026-12-16T09:00:00.000Z" }),
    id: "proyecto00000001",
    elements,
    elementIndex: buildElementIndex(elements),
    artboards,
    primaryArtboardId: artboards[0]!.id,
  };
}

/** Numbers rounded to 9 places, so that expected records can be written as decimals. */
export function rounded<T>(value: T): T {
  return JSON.parse(
    JSON.stringify(value, (_k, v: unknown) =>
      typeof v === "number" ? Math.round(v * 1e9) / 1e9 + 0 : v,
    ),
  ) as T;
}
