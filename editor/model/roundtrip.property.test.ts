// For random documents and random operations built from them, as every builder builds them:
// applying an operation and then its inverse gives the document back, and the document given
// is never written (it is deep-frozen, so a write throws).
import fc from "fast-check";
import { applyOperation, buildElementIndex, invertOperation, pickProjectFields } from "./index";
import type {
  Artboard,
  ArtboardOverride,
  Asset,
  Element,
  Fill,
  Operation,
  Project,
  ProjectFields,
  Shadow,
  Stroke,
  TextFormat,
} from "./index";
import { deepFreeze } from "./deepFreeze";
import { OPERATION_TYPES } from "./operations";

const num = fc.double({ min: -4, max: 4, noNaN: true, noDefaultInfinity: true });
const unit = fc.double({ min: 0, max: 1, noNaN: true });
const color = fc.constantFrom("#101014", "#ffffff", "#000000b3", "#FF0055");
const box = fc.record({ x: num, y: num, width: num, height: num });
const stroke: fc.Arbitrary<Stroke> = fc.record({ color, width: unit });
const shadow: fc.Arbitrary<Shadow> = fc.record({ color, blur: unit, dx: num, dy: num });
const gradient = fc.record(
  {
    kind: fc.constantFrom("linear", "radial", "conic"),
    angle: num,
    center: fc.record({ x: unit, y: unit }),
    stops: fc.array(fc.record({ color, offset: unit }), { maxLength: 3 }),
  },
  { requiredKeys: ["kind", "angle", "stops"] },
);
const fill: fc.Arbitrary<Fill> = fc.oneof(
  fc.record({ type: fc.constant("solid" as const), color }),
  fc.record({ type: fc.constant("gradient" as const), gradient }),
);
const textFormat: fc.Arbitrary<TextFormat> = fc.record({
  fontFamily: fc.constant("Inter"),
  fontWeight: fc.constantFrom(400, 500, 700, 800),
  italic: fc.boolean(),
  fontSize: unit,
  autoFit: fc.boolean(),
  letterSpacing: num,
  lineHeight: num,
  align: fc.constantFrom("left", "center", "right"),
  transform: fc.constantFrom("none", "uppercase", "lowercase"),
  paint: fill,
  stroke: fc.option(stroke, { nil: null }),
  shadow: fc.option(shadow, { nil: null }),
});
const effects = fc.record({
  blur: unit,
  grayscale: unit,
  brightness: num,
  tint: fc.option(fc.record({ color, opacity: unit }), { nil: null }),
});
const common = fc.record(
  {
    name: fc.string({ maxLength: 8 }),
    box,
    constraints: fc.record({
      horizontal: fc.constantFrom("left", "center", "right", "stretch"),
      vertical: fc.constantFrom("top", "middle", "bottom", "stretch"),
      scale: fc.constantFrom("fit", "height", "width"),
    }),
    rotation: num,
    opacity: unit,
    visible: fc.boolean(),
    locked: fc.boolean(),
    slot: fc.constantFrom("free", "cover", "title", "artist", "availability", "platforms"),
    animation: fc.record({
      kind: fc.constantFrom("pulse", "float", "rotate"),
      durationMs: num,
      phase: unit,
      easing: fc.constantFrom("linear", "sine"),
      intensity: unit,
    }),
  },
  {
    requiredKeys: [
      "name",
      "box",
      "constraints",
      "rotation",
      "opacity",
      "visible",
      "locked",
      "slot",
    ],
  },
);
const kind = fc.oneof(
  fc.record({
    type: fc.constant("text" as const),
    text: fc.string({ maxLength: 8 }),
    style: textFormat,
  }),
  fc.record({
    type: fc.constant("image" as const),
    assetId: fc.constantFrom("s0", "s1"),
    effects,
    cornerRadius: unit,
  }),
  fc.record({
    type: fc.constant("shape" as const),
    shape: fc.constantFrom("rect", "ellipse", "line"),
    fill: fc.option(fill, { nil: null }),
    stroke: fc.option(stroke, { nil: null }),
    cornerRadius: unit,
  }),
  fc.record({
    type: fc.constant("sticker" as const),
    stockId: fc.constantFrom("estrella", "corazon"),
    tint: fc.option(color, { nil: null }),
    outline: fc.option(stroke, { nil: null }),
    shadow: fc.option(shadow, { nil: null }),
  }),
  fc.record({
    type: fc.constant("platformBadges" as const),
    platforms: fc.subarray(["spotify", "ytmusic", "tidal"] as const),
    layout: fc.constantFrom("row", "column", "grid"),
    showNames: fc.boolean(),
    gap: unit,
    iconVariant: fc.constantFrom("brand", "black", "white"),
    iconTint: fc.option(color, { nil: null }),
    labelStyle: fc.option(textFormat, { nil: null }),
  }),
  fc.record({ type: fc.constant("group" as const), children: fc.subarray(["e0", "e1", "e2"]) }),
);
const elementWithId = (id: string): fc.Arbitrary<Element> =>
  fc.tuple(common, kind).map(([c, k]) => ({ ...c, ...k, id }) as Element);
// Element ids the overrides may name, present or not.
const overrideKeys = fc.constantFrom("e0", "e1", "e2", "e3", "gone");
const override: fc.Arbitrary<ArtboardOverride> = fc.record(
  { box, visible: fc.boolean() },
  { requiredKeys: [] },
);
const artboardWithId = (id: string): fc.Arbitrary<Artboard> =>
  fc.record({
    id: fc.constant(id),
    name: fc.string({ maxLength: 8 }),
    ratio: fc.constantFrom({ a: 1, b: 1 }, { a: 16, b: 9 }, { a: 191, b: 100 }),
    orientation: fc.constantFrom("vertical", "horizontal"),
    background: fc.oneof(
      fc.constant({ type: "transparent" as const }),
      fc.record({ type: fc.constant("solid" as const), color }),
      fc.record({ type: fc.constant("gradient" as const), gradient }),
      fc.record({
        type: fc.constant("image" as const),
        assetId: fc.constant("s0"),
        fit: fc.constantFrom("cover", "contain", "fill"),
        effects,
      }),
    ),
    overrides: fc.dictionary(overrideKeys, override, { maxKeys: 3 }),
  });
const assetWithId = (id: string): fc.Arbitrary<Asset> =>
  fc.record({
    id: fc.constant(id),
    path: fc.constant(`assets/${id}`),
    mimeType: fc.constantFrom("image/png", "image/jpeg"),
    width: fc.nat(4000),
    height: fc.nat(4000),
    byteSize: fc.nat(),
    source: fc.oneof(
      fc.record({
        kind: fc.constant("userFile" as const),
        originalName: fc.string({ maxLength: 8 }),
      }),
      fc.record({
        kind: fc.constant("cover" as const),
        provider: fc.constantFrom("itunes", "deezer"),
        remoteUrl: fc.webUrl(),
      }),
    ),
  });
const fields: fc.Arbitrary<ProjectFields> = fc.record({
  name: fc.option(fc.string({ maxLength: 8 }), { nil: null }),
  release: fc.option(
    fc.record({
      provider: fc.constantFrom("appleMusic", "manual"),
      providerId: fc.string({ maxLength: 6 }),
      title: fc.string({ maxLength: 8 }),
      artist: fc.string({ maxLength: 8 }),
      albumName: fc.option(fc.string({ maxLength: 8 }), { nil: null }),
      releaseDate: fc.option(fc.string({ maxLength: 8 }), { nil: null }),
      coverAssetId: fc.constant("s0"),
      links: fc.dictionary(fc.constantFrom("itunes", "deezer"), fc.webUrl(), { maxKeys: 2 }),
    }),
    { nil: null },
  ),
  loopDurationMs: fc.constantFrom(1000, 2000, 3000, 4000, 6000),
  templateId: fc.option(fc.string({ maxLength: 6 }), { nil: null }),
  backgroundMeta: fc.option(
    fc.record({ derivedFromAssetId: fc.constant("s0"), auto: fc.constant(true as const) }),
    {
      nil: null,
    },
  ),
});

const numbered = <T>(
  make: (id: string) => fc.Arbitrary<T>,
  prefix: string,
  min: number,
  max: number,
) =>
  fc
    .integer({ min, max })
    .chain((n) => fc.tuple(...Array.from({ length: n }, (_, i) => make(`${prefix}${i}`))));

const documents: fc.Arbitrary<Project> = fc
  .record({
    elements: numbered(elementWithId, "e", 0, 5),
    artboards: numbered(artboardWithId, "a", 1, 4),
    assets: numbered(assetWithId, "s", 0, 2),
    library: numbered(
      (id) =>
        elementWithId(`k${id}`).map((element) => ({
          id,
          element,
          addedAt: "2026-12-16T09:00:00.000Z",
        })),
      "l",
      0,
      3,
    ),
    fields,
    primary: fc.nat(),
  })
  .map(({ elements, artboards, assets, library, fields: f, primary }) => ({
    id: "proyecto00000001",
    createdAt: "2026-12-16T09:00:00.000Z",
    updatedAt: "2026-12-16T09:30:00.000Z",
    ...f,
    elements,
    elementIndex: buildElementIndex(elements),
    artboards,
    primaryArtboardId: artboards[primary % artboards.length]!.id,
    assets: Object.fromEntries(assets.map((a) => [a.id, a])),
    library,
    storage: { kind: "unsaved" as const },
  }));

type Gen = fc.GeneratorValue;
let fresh = 0;
const freshId = (prefix: string) => `${prefix}${++fresh}`;
const pick = <T>(g: Gen, list: readonly T[]): [T, number] => {
  const i = g(fc.nat, { max: list.length - 1 });
  return [list[i]!, i];
};

/** A valid operation of the given type, built from `doc` the way the builders build them. */
function build(g: Gen, doc: Project, type: Operation["type"], depth: number): Operation {
  const { elements, artboards, library } = doc;
  const assets = Object.values(doc.assets);
  switch (type) {
    case "element.add":
      return {
        type,
        element: g(() => elementWithId(freshId("n"))),
        index: g(fc.nat, { max: elements.length }),
      };
    case "element.remove": {
      if (elements.length === 0) return build(g, doc, "element.add", depth);
      const [element, index] = pick(g, elements);
      return { type, element, index };
    }
    case "element.update": {
      if (elements.length === 0) return build(g, doc, "element.add", depth);
      const [before] = pick(g, elements);
      return { type, id: before.id, before, after: g(() => elementWithId(before.id)) };
    }
    case "element.reorder": {
      if (elements.length === 0) return build(g, doc, "element.add", depth);
      const [element, from] = pick(g, elements);
      return { type, id: element.id, from, to: g(fc.nat, { max: elements.length - 1 }) };
    }
    case "artboard.add":
      return {
        type,
        artboard: g(() => artboardWithId(freshId("a"))),
        index: g(fc.nat, { max: artboards.length }),
      };
    case "artboard.remove": {
      const others = artboards.filter((a) => a.id !== doc.primaryArtboardId);
      if (others.length === 0) return build(g, doc, "artboard.add", depth);
      const [artboard] = pick(g, others);
      return { type, artboard, index: artboards.indexOf(artboard) };
    }
    case "artboard.update": {
      const [before] = pick(g, artboards);
      return { type, id: before.id, before, after: g(() => artboardWithId(before.id)) };
    }
    case "artboard.setPrimary":
      return { type, before: doc.primaryArtboardId, after: pick(g, artboards)[0].id };
    case "asset.add":
      return { type, asset: g(() => assetWithId(freshId("s"))) };
    case "asset.remove":
      if (assets.length === 0) return build(g, doc, "asset.add", depth);
      return { type, asset: pick(g, assets)[0] };
    case "library.add": {
      const element = g(() => elementWithId("e0"));
      const item = { id: freshId("l"), element, addedAt: "2026-12-16T09:10:00.000Z" };
      return { type, item, index: g(fc.nat, { max: library.length }) };
    }
    case "library.remove": {
      if (library.length === 0) return build(g, doc, "library.add", depth);
      const [item, index] = pick(g, library);
      return { type, item, index };
    }
    case "project.update":
      return { type, before: pickProjectFields(doc), after: g(() => fields) };
    case "batch": {
      const ops: Operation[] = [];
      let current = doc;
      const count = depth >= 2 ? 0 : g(fc.nat, { max: 4 });
      for (let i = 0; i < count; i++) {
        const op = build(g, current, g(fc.constantFrom, ...OPERATION_TYPES), depth + 1);
        current = applyOperation(current, op);
        ops.push(op);
      }
      return { type, label: g(fc.string, { maxLength: 8 }), ops };
    }
  }
}

describe("apply then invert", () => {
  it.each(OPERATION_TYPES)("gives the document back for %s", (type) => {
    fc.assert(
      fc.property(documents, fc.gen(), (doc, g) => {
        deepFreeze(doc);
        const op = deepFreeze(build(g, doc, type, 0));
        const next = applyOperation(doc, op);
        expect(next.elementIndex).toEqual(buildElementIndex(next.elements));
        expect(applyOperation(next, invertOperation(op))).toEqual(doc);
      }),
      { numRuns: 60, interruptAfterTimeLimit: 4000 },
    );
  });
});
