// Spanish names through which the interface shows the model's values.
import type {
  AnimationKind,
  BadgeLayout,
  Easing,
  ElementType,
  FitMode,
  HorizontalConstraint,
  IconVariant,
  Orientation,
  PlatformId,
  ScaleMode,
  ShapeKind,
  TextAlign,
  TextTransform,
  VerticalConstraint,
} from "./records";

type Labels<K extends string> = Readonly<Record<K, string>>;

export const ORIENTATION_LABELS: Labels<Orientation> = Object.freeze({
  vertical: "Vertical",
  horizontal: "Horizontal",
});

export const FIT_LABELS: Labels<FitMode> = Object.freeze({
  cover: "Llenar (recorta)",
  contain: "Encajar entera",
  fill: "Estirar",
});

export const TEXT_ALIGN_LABELS: Labels<TextAlign> = Object.freeze({
  left: "Izquierda",
  center: "Centro",
  right: "Derecha",
});

export const TEXT_TRANSFORM_LABELS: Labels<TextTransform> = Object.freeze({
  none: "Normal",
  uppercase: "MAYÚSCULAS",
  lowercase: "minúsculas",
});

export const HORIZONTAL_CONSTRAINT_LABELS: Labels<HorizontalConstraint> = Object.freeze({
  left: "A la izquierda",
  center: "Al centro",
  right: "A la derecha",
  stretch: "De lado a lado",
});

export const VERTICAL_CONSTRAINT_LABELS: Labels<VerticalConstraint> = Object.freeze({
  top: "Arriba",
  middle: "En medio",
  bottom: "Abajo",
  stretch: "De arriba abajo",
});

export const SCALE_MODE_LABELS: Labels<ScaleMode> = Object.freeze({
  fit: "Que quepa",
  height: "Con el alto",
  width: "Con el ancho",
});

export const ANIMATION_KIND_LABELS: Labels<AnimationKind> = Object.freeze({
  none: "Sin animación",
  pulse: "Latido",
  float: "Flotar",
  shimmer: "Destello",
  rotate: "Girar",
  gradientShift: "Degradado en movimiento",
  breathe: "Respirar",
});

export const EASING_LABELS: Labels<Easing> = Object.freeze({
  linear: "Constante",
  easeIn: "Arranque suave",
  easeOut: "Frenada suave",
  easeInOut: "Suave a los dos lados",
  sine: "Ondulada",
});

export const ELEMENT_TYPE_LABELS: Labels<ElementType> = Object.freeze({
  text: "Texto",
  image: "Imagen",
  shape: "Forma",
  sticker: "Pegatina",
  platformBadges: "Plataformas",
  group: "Grupo",
});

export const SHAPE_LABELS: Labels<ShapeKind> = Object.freeze({
  rect: "Rectángulo",
  ellipse: "Elipse",
  line: "Línea",
});

export const BADGE_LAYOUT_LABELS: Labels<BadgeLayout> = Object.freeze({
  row: "Fila",
  column: "Columna",
  grid: "Cuadrícula",
});

export const ICON_VARIANT_LABELS: Labels<IconVariant> = Object.freeze({
  brand: "Color de marca",
  black: "Negro",
  white: "Blanco",
});

/** In the order in which the badges inspector offers them. */
export const PLATFORM_IDS: readonly PlatformId[] = Object.freeze([
  "spotify",
  "ytmusic",
  "appleMusic",
  "youtube",
  "amazonMusic",
  "deezer",
  "tidal",
  "soundcloud",
  "bandcamp",
]);

export const PLATFORM_LABELS: Labels<PlatformId> = Object.freeze({
  spotify: "Spotify",
  ytmusic: "YouTube Music",
  appleMusic: "Apple Music",
  youtube: "YouTube",
  amazonMusic: "Amazon Music",
  deezer: "Deezer",
  tidal: "TIDAL",
  soundcloud: "SoundCloud",
  bandcamp: "Bandcamp",
});
