import type { Background, BackgroundType, Orientation } from "../../model";

export const FALLBACK_BACKGROUND_COLOR = "#101014";

export const BACKGROUND_TYPE_LABELS: Readonly<Record<BackgroundType, string>> = Object.freeze({
  transparent: "Sin fondo",
  solid: "Color",
  gradient: "Degradado",
  image: "Imagen",
});

/** The order in which the background editor offers the types. */
export const BACKGROUND_TYPE_ORDER: readonly BackgroundType[] = Object.freeze([
  "solid",
  "gradient",
  "image",
  "transparent",
]);

/** The veil a background image starts with. */
export const DEFAULT_BACKGROUND_TINT = Object.freeze({
  color: FALLBACK_BACKGROUND_COLOR,
  opacity: 0.35,
});

/** The colour a background carries into another type. */
function carriedColor(background: Background): string {
  if (background.type === "solid") return background.color;
  if (background.type === "gradient") {
    return background.gradient.stops[0]?.color ?? FALLBACK_BACKGROUND_COLOR;
  }
  return FALLBACK_BACKGROUND_COLOR;
}

/**
 * The background turned into another type, keeping its main colour. Never called to make an
 * image from another type: that needs an asset and is the editor's own step.
 */
export function convertBackground(
  background: Background,
  type: Exclude<BackgroundType, "image">,
): Background;
export function convertBackground(background: Background, type: BackgroundType): Background;
export function convertBackground(background: Background, type: BackgroundType): Background {
  if (background.type === type) return background;
  const color = carriedColor(background);
  switch (type) {
    case "transparent":
      return { type: "transparent" };
    case "solid":
      return { type: "solid", color };
    case "gradient":
      return {
        type: "gradient",
        gradient: {
          kind: "linear",
          angle: 90,
          stops: [
            { color, offset: 0 },
            { color: FALLBACK_BACKGROUND_COLOR, offset: 1 },
          ],
        },
      };
    case "image":
      return background;
  }
}

export function flipOrientation(orientation: Orientation): Orientation {
  return orientation === "vertical" ? "horizontal" : "vertical";
}

/** The label of a gradient stop's colour field. */
export function stopLabel(index: number, count: number): string {
  if (index === 0) return "Desde";
  if (index === count - 1) return "Hasta";
  return `Paso ${index + 1}`;
}
