// The content signature by which the gallery recognises equal elements. Nested records are
// rebuilt with their keys in the order of their definition, so that the text depends only on
// the values and never on the order in which fields happened to be set.
import type {
  Element,
  Fill,
  Gradient,
  ImageEffects,
  LibraryItem,
  Shadow,
  Stroke,
  TextFormat,
} from "./records";

const stroke = (s: Stroke | null) => s && { color: s.color, width: s.width };

const shadow = (s: Shadow | null) => s && { color: s.color, blur: s.blur, dx: s.dx, dy: s.dy };

const gradient = (g: Gradient) => ({
  kind: g.kind,
  angle: g.angle,
  center: g.center && { x: g.center.x, y: g.center.y },
  stops: g.stops.map((s) => ({ color: s.color, offset: s.offset })),
});

const fill = (f: Fill | null) =>
  f &&
  (f.type === "solid"
    ? { type: f.type, color: f.color }
    : { type: f.type, gradient: gradient(f.gradient) });

const textFormat = (t: TextFormat | null) =>
  t && {
    fontFamily: t.fontFamily,
    fontWeight: t.fontWeight,
    italic: t.italic,
    fontSize: t.fontSize,
    autoFit: t.autoFit,
    letterSpacing: t.letterSpacing,
    lineHeight: t.lineHeight,
    align: t.align,
    transform: t.transform,
    paint: fill(t.paint),
    stroke: stroke(t.stroke),
    shadow: shadow(t.shadow),
  };

const effects = (e: ImageEffects) => ({
  blur: e.blur,
  grayscale: e.grayscale,
  brightness: e.brightness,
  tint: e.tint && { color: e.tint.color, opacity: e.tint.opacity },
});

function signatureFields(element: Element): unknown[] {
  switch (element.type) {
    case "text":
      return [element.text, textFormat(element.style), element.opacity];
    case "image":
      return [element.assetId, effects(element.effects), element.cornerRadius, element.opacity];
    case "shape":
      return [
        element.shape,
        fill(element.fill),
        stroke(element.stroke),
        element.cornerRadius,
        element.opacity,
      ];
    case "sticker":
      return [
        element.stockId,
        element.tint,
        stroke(element.outline),
        shadow(element.shadow),
        element.opacity,
      ];
    case "platformBadges":
      return [
        element.platforms,
        element.layout,
        element.showNames,
        element.gap,
        element.iconVariant,
        element.iconTint,
        textFormat(element.labelStyle),
      ];
    case "group":
      return [element.children];
    default:
      return unknownKind(element);
  }
}

/** A kind added to `Element` and not here fails to compile; at run time it has no content. */
function unknownKind(element: never): unknown[] {
  void element;
  return [];
}

export function contentSignature(element: Element): string {
  return JSON.stringify([element.type, ...signatureFields(element)]);
}

/** The first gallery item whose element has the same content signature. */
export function findLibraryItem(
  library: readonly LibraryItem[],
  element: Element,
): LibraryItem | undefined {
  const wanted = contentSignature(element);
  return library.find((item) => contentSignature(item.element) === wanted);
}
