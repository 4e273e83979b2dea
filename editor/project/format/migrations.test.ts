import { MIGRATED_ELEMENTS, OLD_DOCUMENTS, currentDocument } from "../tests/fixtures";
import { CorruptFileError, NewerSchemaError } from "./errors";
import { iconVariantFromColor } from "./iconVariant";
import { migrateDocument, migrateHistoryEntries } from "./migrations";
import { validateDocument } from "./validate";

describe("migrateDocument", () => {
  it.each([1, 2, 3, 4, 5])("brings a version-%i document to the current format", (version) => {
    const doc = migrateDocument(OLD_DOCUMENTS[version], version);
    expect(doc.elements).toEqual(MIGRATED_ELEMENTS[version]);
    expect(doc.library).toEqual([]);
    expect(doc.elementIndex).toEqual({ t1: 0, b1: 1, s1: 2 });
    expect(doc.name).toBe("Disco");
  });

  it("leaves a current document alone apart from the rebuilt index", () => {
    const stored = currentDocument({
      library: [{ keep: true }],
      elementIndex: { t1: 9, ghost: 3 },
    });
    const doc = migrateDocument(stored, 6);
    expect(doc).toEqual({ ...stored, elementIndex: { t1: 0 } });
  });

  it("gives an old document without elements an empty list, but a current one fails", () => {
    const { elements: _e, ...withoutElements } = OLD_DOCUMENTS[2];
    expect(migrateDocument(withoutElements, 2).elements).toEqual([]);
    expect(() => migrateDocument(currentDocument({ elements: undefined }), 6)).toThrow(
      'El archivo .vantile está dañado: el campo "elements" falta o no es válido',
    );
  });

  it("leaves elements that are not objects as they are", () => {
    const doc = migrateDocument({ ...OLD_DOCUMENTS[2], elements: [7, null] }, 2);
    expect(doc.elements).toEqual([7, null]);
  });

  it.each([
    [[1, 2], 6, "el documento no es un objeto"],
    [null, 3, "el documento no es un objeto"],
    [[1], 7, "el documento no es un objeto"],
    [{}, 0, "schemaVersion inválida: 0"],
    [{}, -1, "schemaVersion inválida: -1"],
    [{}, 2.5, "falta la migración de la versión 2.5 a la 3.5"],
  ])("refuses %j at version %s with %s", (doc, version, detail) => {
    const err = (() => {
      try {
        migrateDocument(doc, version);
      } catch (e) {
        return e;
      }
    })();
    expect(err).toBeInstanceOf(CorruptFileError);
    expect((err as CorruptFileError).detail).toBe(detail);
  });

  it("refuses a newer format with the versions in the message", () => {
    const err = (() => {
      try {
        migrateDocument(currentDocument(), 7);
      } catch (e) {
        return e as NewerSchemaError;
      }
    })()!;
    expect(err).toBeInstanceOf(NewerSchemaError);
    expect(err.message).toBe(
      "El proyecto se creó con una versión más reciente de Vantile (formato 7, esta versión entiende hasta 6). Actualiza la app para abrirlo.",
    );
    expect([err.fileVersion, err.supportedVersion, err.userAction]).toEqual([7, 6, "update"]);
    expect(err.userTitle).toBe("Este proyecto es de una versión más nueva");
  });
});

describe("migrateHistoryEntries", () => {
  const oldBadges = { id: "b1", type: "platformBadges", iconColor: "#000000" };
  const sticker = { id: "s1", type: "sticker" };
  const entries = [
    {
      seq: 1,
      at: "x",
      kind: "do",
      label: "a",
      op: { type: "element.add", element: oldBadges, index: 0 },
    },
    {
      seq: 2,
      at: "x",
      kind: "do",
      label: "b",
      mergeKey: "k",
      op: {
        type: "batch",
        label: "L",
        ops: [
          { type: "element.update", before: sticker, after: { ...sticker, name: "n" } },
          {
            type: "batch",
            label: "in",
            ops: [{ type: "element.remove", element: oldBadges, index: 0 }],
          },
          { type: "artboard.update", id: "ab1", before: oldBadges, after: oldBadges },
        ],
      },
    },
    { seq: 3, at: "x", kind: "do", label: "c", op: { type: "batch", label: "odd", ops: "no" } },
  ];

  it("migrates the elements carried by operations, inside batches too", () => {
    const out = migrateHistoryEntries(entries, 2) as unknown as typeof entries;
    const migratedBadges = {
      id: "b1",
      type: "platformBadges",
      iconVariant: "black",
      iconTint: null,
    };
    const migratedSticker = { id: "s1", type: "sticker", outline: null, shadow: null };
    expect(out[0].op).toEqual({ type: "element.add", element: migratedBadges, index: 0 });
    const batch = out[1].op as { ops: unknown[] };
    expect(batch.ops[0]).toEqual({
      type: "element.update",
      before: migratedSticker,
      after: { ...migratedSticker, name: "n" },
    });
    expect(batch.ops[1]).toEqual({
      type: "batch",
      label: "in",
      ops: [{ type: "element.remove", element: migratedBadges, index: 0 }],
    });
    // Only element operations carry elements.
    expect(batch.ops[2]).toEqual(entries[1].op.ops![2]);
    expect(out[1].mergeKey).toBe("k");
    expect(out[2]).toEqual(entries[2]);
  });

  it("returns current records unchanged", () => {
    expect(migrateHistoryEntries(entries, 6)).toEqual(entries);
    expect(migrateHistoryEntries(entries, 5)).toEqual(entries); // 5 -> 6 has no element step
  });
});

describe("validateDocument", () => {
  it.each([
    ["id", { id: 5 }],
    ["id", { id: "" }],
    ["id", { id: "../../other-proj" }],
    ["id", { id: "ABCDEFGHIJKLMNOP" }],
    ["elements", { elements: {} }],
    ["artboards", { artboards: [] }],
    ["primaryArtboardId", { primaryArtboardId: null }],
    ["assets", { assets: null }],
    ["library", { library: "x" }],
    ["loopDurationMs", { loopDurationMs: "2000" }],
  ] as Array<[string, Record<string, unknown>]>)(
    'names the field "%s" first when it is wrong',
    (key, patch) => {
      // A later field is wrong too, so the order of the checks shows.
      expect(() => validateDocument(currentDocument({ loopDurationMs: "bad", ...patch }))).toThrow(
        `el campo "${key}" falta o no es válido`,
      );
    },
  );

  it("accepts a list of assets and refuses a missing primary artboard", () => {
    expect(validateDocument(currentDocument({ assets: [] })).assets).toEqual([]);
    expect(() =>
      validateDocument(currentDocument({ artboards: ["ab1", { id: "other" }] })),
    ).toThrow("El archivo .vantile está dañado: el artboard principal no existe en la lista");
  });

  it("points the index at the later of two elements with one id", () => {
    const doc = validateDocument(
      currentDocument({ elements: [{ id: "a" }, { id: "b" }, { id: "a" }, { noId: 1 }] }),
    );
    expect(doc.elementIndex).toEqual({ a: 2, b: 1 });
  });

  it("indexes ids that name members of every object", () => {
    const doc = validateDocument(
      currentDocument({ elements: [{ id: "__proto__" }, { id: "constructor" }] }),
    );
    expect(Object.entries(doc.elementIndex)).toEqual([
      ["__proto__", 0],
      ["constructor", 1],
    ]);
    expect(Object.getPrototypeOf(doc.elementIndex)).toBe(Object.prototype);
  });
});

describe("iconVariantFromColor", () => {
  it.each([
    ["#000000", "black"],
    ["#ffffff", "white"],
    ["#808080", "white"],
    ["#777777", "black"],
    ["000000", "black"],
    ["#ff0000ff", "black"],
    ["#00ff00", "white"],
    ["#12", "brand"],
    ["red", "brand"],
    [undefined, "brand"],
    [42, "brand"],
    ["zz0000", "brand"],
    ["#0z0z0z", "black"],
  ])("%j gives %s", (value, variant) => {
    expect(iconVariantFromColor(value)).toBe(variant);
  });
});
