// Where an element lies on each format: its own box on the primary artboard, an override where
// an artboard holds one, otherwise carried by its constraints from the primary artboard's aspect.
// Runs for every element on every frame, so it stays a few arithmetic steps.
import { hasEntry } from "./entries";
import { primaryArtboard } from "./lookup";
import { aspectOf } from "./presets";
import type {
  Artboard,
  ArtboardOverride,
  Box,
  Constraints,
  Element,
  HorizontalConstraint,
  Project,
  VerticalConstraint,
} from "./records";

export interface ElementPlacement {
  readonly box: Box;
  readonly visible: boolean;
  /** Factor for every size measured in artboard heights; 1 on the primary artboard. */
  readonly scale: number;
}

export type AxisAnchor = "start" | "center" | "end" | "stretch";

export interface DerivedBox {
  readonly box: Box;
  readonly scale: number;
}

export interface AxisPlacement {
  readonly pos: number;
  readonly size: number;
}

const HORIZONTAL_ANCHORS: Readonly<Record<HorizontalConstraint, AxisAnchor>> = {
  left: "start",
  center: "center",
  right: "end",
  stretch: "stretch",
};

const VERTICAL_ANCHORS: Readonly<Record<VerticalConstraint, AxisAnchor>> = {
  top: "start",
  middle: "center",
  bottom: "end",
  stretch: "stretch",
};

export function horizontalAnchor(constraint: HorizontalConstraint): AxisAnchor {
  return HORIZONTAL_ANCHORS[constraint];
}

export function verticalAnchor(constraint: VerticalConstraint): AxisAnchor {
  return VERTICAL_ANCHORS[constraint];
}

export function placeAlongAxis(
  pos: number,
  size: number,
  sourceExtent: number,
  targetExtent: number,
  scale: number,
  anchor: AxisAnchor,
): AxisPlacement {
  switch (anchor) {
    case "stretch":
      return {
        pos: (pos * targetExtent) / sourceExtent,
        size: (size * targetExtent) / sourceExtent,
      };
    case "start":
      return { pos: pos * scale, size: size * scale };
    case "end":
      return {
        pos: targetExtent - (sourceExtent - (pos + size)) * scale - size * scale,
        size: size * scale,
      };
    case "center":
      return {
        pos: targetExtent / 2 + (pos + size / 2 - sourceExtent / 2) * scale - (size * scale) / 2,
        size: size * scale,
      };
  }
}

/** Carries a box from a format of aspect `source` to one of aspect `target`. */
export function deriveBox(
  box: Box,
  constraints: Constraints,
  source: number,
  target: number,
): DerivedBox {
  // Equal aspects give the box back untouched, free of rounding.
  if (source === target) return { box, scale: 1 };
  const c = target / source;
  const scale =
    constraints.scale === "height" ? 1 : constraints.scale === "width" ? c : Math.min(1, c);
  // Horizontal lengths are measured in artboard heights, so both axes compare.
  const h = placeAlongAxis(
    box.x * source,
    box.width * source,
    source,
    target,
    scale,
    HORIZONTAL_ANCHORS[constraints.horizontal],
  );
  const v = placeAlongAxis(box.y, box.height, 1, 1, scale, VERTICAL_ANCHORS[constraints.vertical]);
  return {
    box: { x: h.pos / target, y: v.pos, width: h.size / target, height: v.size },
    scale,
  };
}

function overrideFor(artboard: Artboard, element: Element): ArtboardOverride | undefined {
  return hasEntry(artboard.overrides, element.id) ? artboard.overrides[element.id] : undefined;
}

export function layoutBoxForArtboard(
  project: Project,
  artboard: Artboard,
  element: Element,
): ElementPlacement {
  const override = overrideFor(artboard, element);
  const visible = override?.visible ?? element.visible;
  if (artboard.id === project.primaryArtboardId) {
    return { box: override?.box ?? element.box, visible, scale: 1 };
  }
  if (override?.box) {
    const own = element.box.height;
    return { box: override.box, visible, scale: own === 0 ? 1 : override.box.height / own };
  }
  const primary = primaryArtboard(project);
  const derived = deriveBox(
    element.box,
    element.constraints,
    aspectOf(primary.ratio, primary.orientation),
    aspectOf(artboard.ratio, artboard.orientation),
  );
  return { box: derived.box, visible, scale: derived.scale };
}

/** One placement per element, in document order, groups included. */
export function layoutArtboardElements(project: Project, artboard: Artboard): ElementPlacement[] {
  const placements: ElementPlacement[] = new Array(project.elements.length);
  for (let i = 0; i < project.elements.length; i++) {
    placements[i] = layoutBoxForArtboard(project, artboard, project.elements[i]!);
  }
  return placements;
}

/** A box as a pixel rectangle of an artboard of `width` × `height` pixels. */
export function toPixelRect(box: Box, width: number, height: number): Box {
  return {
    x: box.x * width,
    y: box.y * height,
    width: box.width * width,
    height: box.height * height,
  };
}
