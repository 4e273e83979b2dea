// Checks that data read from outside (a project file, a workspace, a stored history line) has
// the shape of the model's records, so that a document that opens always renders and edits.
// Unknown extra keys are kept: records carry fields they do not name along unchanged.
import { OPERATION_TYPES } from "./operations";

/** `path` names the first field, from the record checked, that does not fit. */
export class RecordShapeError extends Error {
  override readonly name = "RecordShapeError";
  readonly path: string;

  constructor(path: string) {
    super(`el campo "${path}" falta o no es válido`);
    this.path = path;
  }
}

type Check = (value: unknown, path: string) => void;

function fail(path: string): never {
  throw new RecordShapeError(path);
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);

const join = (path: string, key: string): string => (path ? `${path}.${key}` : key);

const str: Check = (v, p) => {
  if (typeof v !== "string") fail(p);
};
const num: Check = (v, p) => {
  if (typeof v !== "number" || !Number.isFinite(v)) fail(p);
};
const bool: Check = (v, p) => {
  if (typeof v !== "boolean") fail(p);
};

function nullable(check: Check): Check {
  return (v, p) => {
    if (v !== null) check(v, p);
  };
}

function oneOf(...values: readonly (string | number | boolean)[]): Check {
  const allowed = new Set<unknown>(values);
  return (v, p) => {
    if (!allowed.has(v)) fail(p);
  };
}

function list(item: Check, nonEmpty = false): Check {
  return (v, p) => {
    if (!Array.isArray(v) || (nonEmpty && v.length === 0)) fail(p);
    for (let i = 0; i < v.length; i++) item(v[i], `${p}[${i}]`);
  };
}

/** A map of records by key, such as assets by identifier. */
function map(item: Check): Check {
  return (v, p) => {
    if (!isRecord(v)) fail(p);
    for (const key of Object.keys(v)) item(v[key], join(p, key));
  };
}

const OPTIONAL = Symbol("optional");
type Field = Check | { readonly [OPTIONAL]: Check };
const optional = (check: Check): Field => ({ [OPTIONAL]: check });

function shape(fields: Readonly<Record<string, Field>>): Check {
  const entries = Object.entries(fields);
  return (v, p) => {
    if (!isRecord(v)) fail(p);
    for (const [key, field] of entries) {
      const path = join(p, key);
      if (typeof field === "function") {
        if (!Object.hasOwn(v, key)) fail(path);
        field(v[key], path);
      } else if (Object.hasOwn(v, key) && v[key] !== undefined) {
        field[OPTIONAL](v[key], path);
      }
    }
  };
}

/** Records told apart by one field; the shared fields are checked first. */
function tagged(tag: string, kinds: Readonly<Record<string, Check>>, base?: Check): Check {
  return (v, p) => {
    if (!isRecord(v)) fail(p);
    const kind = v[tag];
    if (typeof kind !== "string" || !Object.hasOwn(kinds, kind)) fail(join(p, tag));
    base?.(v, p);
    kinds[kind](v, p);
  };
}

const box = shape({ x: num, y: num, width: num, height: num });
const point = shape({ x: num, y: num });
const stroke = shape({ color: str, width: num });
const shadow = shape({ color: str, blur: num, dx: num, dy: num });

const animation = shape({
  kind: oneOf("none", "pulse", "float", "shimmer", "rotate", "gradientShift", "breathe"),
  durationMs: num,
  phase: num,
  easing: oneOf("linear", "easeIn", "easeOut", "easeInOut", "sine"),
  intensity: num,
});

const gradient = shape({
  kind: oneOf("linear", "radial", "conic"),
  angle: num,
  center: optional(point),
  stops: list(shape({ color: str, offset: num })),
});

const fill = tagged("type", {
  solid: shape({ color: str }),
  gradient: shape({ gradient }),
});

const imageEffects = shape({
  blur: num,
  grayscale: num,
  brightness: num,
  tint: nullable(shape({ color: str, opacity: num })),
});

const textFormat = shape({
  fontFamily: str,
  fontWeight: oneOf(400, 500, 700, 800),
  italic: bool,
  fontSize: num,
  autoFit: bool,
  letterSpacing: num,
  lineHeight: num,
  align: oneOf("left", "center", "right"),
  transform: oneOf("none", "uppercase", "lowercase"),
  paint: fill,
  stroke: nullable(stroke),
  shadow: nullable(shadow),
});

const elementBase = shape({
  id: str,
  name: str,
  box,
  constraints: shape({
    horizontal: oneOf("left", "center", "right", "stretch"),
    vertical: oneOf("top", "middle", "bottom", "stretch"),
    scale: oneOf("fit", "height", "width"),
  }),
  rotation: num,
  opacity: num,
  visible: bool,
  locked: bool,
  slot: oneOf("free", "cover", "title", "artist", "availability", "platforms"),
  animation: optional(animation),
});

const element: Check = tagged(
  "type",
  {
    text: shape({ text: str, style: textFormat }),
    image: shape({ assetId: str, effects: imageEffects, cornerRadius: num }),
    shape: shape({
      shape: oneOf("rect", "ellipse", "line"),
      fill: nullable(fill),
      stroke: nullable(stroke),
      cornerRadius: num,
    }),
    sticker: shape({
      stockId: str,
      tint: nullable(str),
      outline: nullable(stroke),
      shadow: nullable(shadow),
    }),
    platformBadges: shape({
      platforms: list(str),
      layout: oneOf("row", "column", "grid"),
      showNames: bool,
      gap: num,
      iconVariant: oneOf("brand", "black", "white"),
      iconTint: nullable(str),
      labelStyle: nullable(textFormat),
    }),
    group: shape({ children: list(str) }),
  },
  elementBase,
);

const withAnimation = { animation: optional(animation) };
const background = tagged("type", {
  transparent: shape(withAnimation),
  solid: shape({ color: str, ...withAnimation }),
  gradient: shape({ gradient, ...withAnimation }),
  image: shape({
    assetId: str,
    fit: oneOf("cover", "contain", "fill"),
    effects: imageEffects,
    ...withAnimation,
  }),
});

const artboard = shape({
  id: str,
  name: str,
  ratio: shape({ a: num, b: num }),
  orientation: oneOf("vertical", "horizontal"),
  background,
  overrides: map(shape({ box: optional(box), visible: optional(bool) })),
});

const asset = shape({
  id: str,
  path: str,
  mimeType: str,
  width: num,
  height: num,
  byteSize: num,
  source: tagged("kind", {
    userFile: shape({ originalName: str }),
    cover: shape({ provider: oneOf("itunes", "deezer"), remoteUrl: str }),
  }),
});

const libraryItem = shape({ id: str, element, addedAt: str });

const release = shape({
  provider: str,
  providerId: str,
  title: str,
  artist: str,
  albumName: nullable(str),
  releaseDate: nullable(str),
  coverAssetId: str,
  links: map(str),
});

const backgroundMeta = shape({ derivedFromAssetId: str, auto: oneOf(true) });

const projectFieldShapes = {
  name: nullable(str),
  release: nullable(release),
  loopDurationMs: num,
  templateId: nullable(str),
  backgroundMeta: nullable(backgroundMeta),
};

const projectFields = shape(projectFieldShapes);

const document = shape({
  id: str,
  createdAt: str,
  updatedAt: str,
  elements: list(element),
  artboards: list(artboard, true),
  primaryArtboardId: str,
  assets: map(asset),
  library: list(libraryItem),
  ...projectFieldShapes,
});

const index = num;
const KNOWN_TYPES = new Set<string>(OPERATION_TYPES);

const OPERATION_SHAPES: Readonly<Record<string, Check>> = {
  "element.add": shape({ element, index }),
  "element.remove": shape({ element, index }),
  "element.update": shape({ id: str, before: element, after: element }),
  "element.reorder": shape({ id: str, from: index, to: index }),
  "artboard.add": shape({ artboard, index }),
  "artboard.remove": shape({ artboard, index }),
  "artboard.update": shape({ id: str, before: artboard, after: artboard }),
  "artboard.setPrimary": shape({ before: str, after: str }),
  "asset.add": shape({ asset }),
  "asset.remove": shape({ asset }),
  "library.add": shape({ item: libraryItem, index }),
  "library.remove": shape({ item: libraryItem, index }),
  "project.update": shape({ before: projectFields, after: projectFields }),
  batch: shape({ label: str, ops: list((v, p) => operation(v, p)) }),
};

function operation(value: unknown, path: string): void {
  tagged("type", OPERATION_SHAPES)(value, path);
}

/** Throws `RecordShapeError` unless `value` has the shape of a stored document. */
export function checkDocumentShape(value: unknown): void {
  document(value, "");
}

/** Throws `RecordShapeError` unless `value` has the shape of an operation; `path` prefixes. */
export function checkOperationShape(value: unknown, path = "op"): void {
  operation(value, path);
}

/**
 * Whether this version knows every operation type in `value` (a batch's inner ones too).
 * Operations of unknown types are not checked: readers drop them.
 */
export function isKnownOperation(value: unknown): boolean {
  if (!isRecord(value)) return false;
  const { type, ops } = value;
  if (typeof type !== "string" || !KNOWN_TYPES.has(type)) return false;
  return type !== "batch" || (Array.isArray(ops) && ops.every(isKnownOperation));
}
