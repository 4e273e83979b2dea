import {
  applyOperation,
  applyOperations,
  findElement,
  invertOperation,
  OpConflictError,
  operationLabel,
} from "./index";
import type { Asset, LibraryItem, Operation, Project, ProjectFields } from "./index";
import { deepFreeze } from "./deepFreeze";
import { artboard, imageElement, project, shapeElement, textElement } from "./testing";

const asset: Asset = {
  id: "asset0000000000a",
  path: "assets/asset0000000000a",
  mimeType: "image/png",
  width: 10,
  height: 10,
  byteSize: 100,
  source: { kind: "userFile", originalName: "foto.png" },
};
const item: LibraryItem = {
  id: "g1",
  element: shapeElement("s9"),
  addedAt: "2026-01-01T00:00:00.000Z",
};

/** Three elements a, b, c; artboards ab1 (primary) and ab2; one asset; one gallery item. */
function doc(): Project {
  return deepFreeze({
    ...project(
      [textElement("a"), shapeElement("b"), textElement("c")],
      [artboard("ab1"), artboard("ab2")],
    ),
    assets: { [asset.id]: asset },
    library: [item],
  });
}

const fields = (patch: Partial<ProjectFields> = {}): ProjectFields => ({
  name: null,
  release: null,
  loopDurationMs: 2000,
  templateId: null,
  backgroundMeta: null,
  ...patch,
});

function conflict(document: Project, op: Operation): OpConflictError {
  try {
    applyOperation(document, op);
  } catch (e) {
    expect(e).toBeInstanceOf(OpConflictError);
    return e as OpConflictError;
  }
  throw new Error(`${op.type} was applied`);
}

describe("preconditions", () => {
  const d = doc();
  const [a, b] = d.elements as [ReturnType<typeof textElement>, ReturnType<typeof shapeElement>];
  it.each<[string, Operation, string]>([
    [
      "element.add of a present id, before the index",
      { type: "element.add", element: a, index: 99 },
      "el elemento a ya existe",
    ],
    [
      "element.add of a present id carrying NaN, before the numbers",
      { type: "element.add", element: { ...a, rotation: NaN }, index: 0 },
      "el elemento a ya existe",
    ],
    [
      "element.add at NaN",
      { type: "element.add", element: textElement("n"), index: NaN },
      "índice NaN fuera de rango",
    ],
    [
      "element.update of a missing id carrying Infinity",
      { type: "element.update", id: "n", before: a, after: { ...a, id: "n", opacity: Infinity } },
      "el elemento n no existe",
    ],
    [
      "element.add past the end",
      { type: "element.add", element: textElement("n"), index: 4 },
      "índice 4 fuera de rango",
    ],
    [
      "element.add before the start",
      { type: "element.add", element: textElement("n"), index: -1 },
      "índice -1 fuera de rango",
    ],
    [
      "element.add between positions",
      { type: "element.add", element: textElement("n"), index: 1.5 },
      "índice 1.5 fuera de rango",
    ],
    [
      "element.remove of a missing id",
      { type: "element.remove", element: textElement("n"), index: 0 },
      "el elemento n no existe",
    ],
    [
      "element.remove at another position",
      { type: "element.remove", element: b, index: 2 },
      "está en 1, se esperaba 2",
    ],
    [
      "element.update of a missing id",
      { type: "element.update", id: "n", before: a, after: a },
      "el elemento n no existe",
    ],
    [
      "element.update changing the id",
      { type: "element.update", id: "a", before: a, after: { ...a, id: "z" } },
      "una actualización no puede cambiar el id",
    ],
    [
      "element.reorder of a missing id",
      { type: "element.reorder", id: "n", from: 0, to: 1 },
      "el elemento n no existe",
    ],
    [
      "element.reorder from elsewhere",
      { type: "element.reorder", id: "a", from: 1, to: 2 },
      "está en 0, se esperaba 1",
    ],
    [
      "element.reorder to the length",
      { type: "element.reorder", id: "a", from: 0, to: 3 },
      "destino 3 fuera de rango",
    ],
    [
      "element.reorder between positions",
      { type: "element.reorder", id: "a", from: 0, to: 0.5 },
      "destino 0.5 fuera de rango",
    ],
    [
      "artboard.add of a present id",
      { type: "artboard.add", artboard: artboard("ab2"), index: 0 },
      "el artboard ab2 ya existe",
    ],
    [
      "artboard.add past the end",
      { type: "artboard.add", artboard: artboard("ab3"), index: 3 },
      "índice 3 fuera de rango",
    ],
    [
      "artboard.remove of a missing id",
      { type: "artboard.remove", artboard: artboard("ab9"), index: 1 },
      "el artboard ab9 no existe",
    ],
    [
      "artboard.remove of the primary",
      { type: "artboard.remove", artboard: artboard("ab1"), index: 0 },
      "no se puede eliminar el artboard principal",
    ],
    [
      "artboard.update of a missing id",
      { type: "artboard.update", id: "ab9", before: artboard("ab9"), after: artboard("ab9") },
      "el artboard ab9 no existe",
    ],
    [
      "artboard.update changing the id",
      { type: "artboard.update", id: "ab2", before: artboard("ab2"), after: artboard("ab3") },
      "una actualización no puede cambiar el id",
    ],
    [
      "artboard.setPrimary from a stale primary",
      { type: "artboard.setPrimary", before: "ab2", after: "ab1" },
      "el principal es ab1, se esperaba ab2",
    ],
    [
      "artboard.setPrimary to a missing artboard",
      { type: "artboard.setPrimary", before: "ab1", after: "ab9" },
      "el artboard ab9 no existe",
    ],
    [
      "asset.add of a present id",
      { type: "asset.add", asset },
      "el asset asset0000000000a ya existe",
    ],
    [
      "asset.remove of a missing id",
      { type: "asset.remove", asset: { ...asset, id: "otro" } },
      "el asset otro no existe",
    ],
    [
      "library.add of a present id",
      { type: "library.add", item, index: 0 },
      "la entrada g1 ya está en la biblioteca",
    ],
    [
      "library.add between positions",
      { type: "library.add", item: { ...item, id: "g2" }, index: 0.5 },
      "índice 0.5 fuera de rango",
    ],
    [
      "library.remove of a missing id",
      { type: "library.remove", item: { ...item, id: "g2" }, index: 0 },
      "la entrada g2 no está en la biblioteca",
    ],
  ])("refuses %s", (_, op, detail) => {
    const error = conflict(d, op);
    expect(error.message).toBe(`Operación ${op.type} incompatible con el documento: ${detail}`);
    expect(error.op).toBe(op);
    expect(error).toMatchObject({
      name: "OpConflictError",
      userTitle: "Ese cambio no se ha podido aplicar",
      userDetail:
        "El proyecto había cambiado por debajo. Vuelve a intentarlo; lo que ya estaba guardado sigue intacto.",
      userAction: "retry",
    });
  });
});

describe("numbers that JSON cannot keep", () => {
  const d = doc();
  const a = d.elements[0]!;
  it.each<[string, Operation, string]>([
    [
      "NaN in a box",
      { type: "element.update", id: "a", before: a, after: { ...a, box: { ...a.box, x: NaN } } },
      "after.box.x",
    ],
    [
      "Infinity in a stored before",
      { type: "element.update", id: "a", before: { ...a, rotation: Infinity }, after: a },
      "before.rotation",
    ],
    [
      "an index of NaN where the index is not compared",
      { type: "artboard.remove", artboard: artboard("ab2"), index: NaN },
      "index",
    ],
    [
      "-Infinity in an override",
      {
        type: "artboard.update",
        id: "ab2",
        before: artboard("ab2"),
        after: artboard("ab2", undefined, undefined, {
          overrides: { a: { box: { x: 0, y: -Infinity, width: 1, height: 1 } } },
        }),
      },
      "after.overrides.a.box.y",
    ],
    [
      "NaN deep in a gradient",
      {
        type: "element.add",
        index: 0,
        element: shapeElement("n", {
          fill: {
            type: "gradient",
            gradient: {
              kind: "linear",
              angle: 0,
              stops: [
                { color: "#000000", offset: 0 },
                { color: "#ffffff", offset: NaN },
              ],
            },
          },
        }),
      },
      "element.fill.gradient.stops[1].offset",
    ],
    [
      "an endless loop length",
      { type: "project.update", before: fields(), after: fields({ loopDurationMs: Infinity }) },
      "after.loopDurationMs",
    ],
  ])("refuses %s, naming where it is", (_, op, path) => {
    expect(conflict(d, op).message).toBe(
      `Operación ${op.type} incompatible con el documento: el valor de ${path} no es un número finito`,
    );
  });

  it("walks the records an update changes, not only its top level", () => {
    const style = { ...(a as ReturnType<typeof textElement>).style, fontSize: NaN };
    const op: Operation = {
      type: "element.update",
      id: "a",
      before: a,
      after: { ...a, style } as never,
    };
    expect(conflict(d, op).detail).toBe("el valor de after.style.fontSize no es un número finito");
  });

  it("refuses one inside a batch, naming the inner operation", () => {
    const bad: Operation = {
      type: "project.update",
      before: fields(),
      after: fields({ loopDurationMs: NaN }),
    };
    const error = conflict(d, {
      type: "batch",
      label: "Cambiar",
      ops: [{ type: "element.reorder", id: "a", from: 0, to: 2 }, bad],
    });
    expect(error.op).toBe(bad);
  });
});

describe("effects", () => {
  it("adds at the end or in the middle and rebuilds the positions", () => {
    const d = doc();
    const appended = applyOperation(d, {
      type: "element.add",
      element: textElement("n"),
      index: 3,
    });
    expect(appended.elements.map((e) => e.id)).toEqual(["a", "b", "c", "n"]);
    expect(appended.elementIndex).toEqual({ a: 0, b: 1, c: 2, n: 3 });
    const inserted = applyOperation(d, {
      type: "element.add",
      element: textElement("n"),
      index: 1,
    });
    expect(inserted.elementIndex).toEqual({ a: 0, n: 1, b: 2, c: 3 });
  });

  it("moves the last of three to the front, and a move onto itself changes nothing", () => {
    const d = doc();
    const moved = applyOperation(d, { type: "element.reorder", id: "c", from: 2, to: 0 });
    expect(moved.elements.map((e) => e.id)).toEqual(["c", "a", "b"]);
    expect(moved.elementIndex).toEqual({ c: 0, a: 1, b: 2 });
    const forward = applyOperation(d, { type: "element.reorder", id: "a", from: 0, to: 2 });
    expect(forward.elements.map((e) => e.id)).toEqual(["b", "c", "a"]);
    expect(applyOperation(d, { type: "element.reorder", id: "b", from: 1, to: 1 })).toEqual(d);
  });

  it("applies an update whose before is stale, and the removal of a non-primary artboard at any index", () => {
    const d = doc();
    const after = textElement("a", { text: "Nuevo" });
    const updated = applyOperation(d, {
      type: "element.update",
      id: "a",
      before: textElement("a", { text: "viejo" }),
      after,
    });
    expect(updated.elements[0]).toBe(after);
    const removed = applyOperation(d, {
      type: "artboard.remove",
      artboard: artboard("ab2"),
      index: 0,
    });
    expect(removed.artboards.map((x) => x.id)).toEqual(["ab1"]);
  });

  it("removes an asset that elements still use and keeps gallery copies under new ids", () => {
    const d = applyOperation(doc(), {
      type: "element.add",
      element: imageElement("i", { assetId: asset.id }),
      index: 0,
    });
    const removed = applyOperation(d, { type: "asset.remove", asset });
    expect(removed.assets).toEqual({});
    expect(removed.elements[0]).toBe(d.elements[0]);
    const copy = applyOperation(d, { type: "library.add", item: { ...item, id: "g2" }, index: 1 });
    expect(copy.library.map((x) => x.id)).toEqual(["g1", "g2"]);
  });

  it("sets the five project fields and never touches updatedAt", () => {
    const d = doc();
    const after = fields({ name: "Verano", loopDurationMs: 3000, templateId: "t1" });
    const next = applyOperation(d, {
      type: "project.update",
      before: fields({ name: "stale" }),
      after,
    });
    expect(next).toMatchObject(after);
    expect(next.updatedAt).toBe(d.updatedAt);
    expect(next.createdAt).toBe(d.createdAt);
  });
});

describe("identifiers that are also object keys", () => {
  it("keeps an element or asset named __proto__ as an entry of its own", () => {
    const odd = textElement("__proto__");
    const d = applyOperation(doc(), { type: "element.add", element: odd, index: 0 });
    expect(findElement(d, "__proto__")).toBe(odd);
    expect(conflict(d, { type: "element.add", element: odd, index: 0 }).detail).toBe(
      "el elemento __proto__ ya existe",
    );
    const withAsset = applyOperation(d, {
      type: "asset.add",
      asset: { ...asset, id: "__proto__" },
    });
    expect(Object.keys(withAsset.assets)).toEqual([asset.id, "__proto__"]);
    expect(
      applyOperation(withAsset, { type: "asset.remove", asset: { ...asset, id: "__proto__" } })
        .assets,
    ).toEqual(d.assets);
  });

  it("refuses an operation of no known type", () => {
    const op = { type: "element.move", id: "a" } as unknown as Operation;
    expect(conflict(doc(), op).message).toBe(
      "Operación element.move incompatible con el documento: tipo de operación desconocido",
    );
  });
});

describe("structural sharing", () => {
  it("an element update copies only the element list", () => {
    const d = doc();
    const after = shapeElement("b", { opacity: 0.5 });
    const next = applyOperation(d, {
      type: "element.update",
      id: "b",
      before: d.elements[1]!,
      after,
    });
    expect(next.elements).not.toBe(d.elements);
    expect(next.elements[0]).toBe(d.elements[0]);
    expect(next.elements[2]).toBe(d.elements[2]);
    expect(next.elementIndex).toBe(d.elementIndex);
    expect(next.artboards).toBe(d.artboards);
    expect(next.assets).toBe(d.assets);
    expect(next.library).toBe(d.library);
  });

  it("an artboard update keeps the other artboards, the elements and the override entries", () => {
    const entry = { box: { x: 0, y: 0, width: 1, height: 1 } };
    const d = deepFreeze({
      ...doc(),
      artboards: [
        artboard("ab1"),
        artboard("ab2", undefined, undefined, { overrides: { a: entry } }),
      ],
    });
    const before = d.artboards[1]!;
    const after = { ...before, overrides: { ...before.overrides, b: { visible: false } } };
    const next = applyOperation(d, { type: "artboard.update", id: "ab2", before, after });
    expect(next.artboards[0]).toBe(d.artboards[0]);
    expect(next.artboards[1]!.overrides.a).toBe(entry);
    expect(next.elements).toBe(d.elements);
    expect(next.elementIndex).toBe(d.elementIndex);
  });

  it("a batch of updates keeps the position map and every untouched element", () => {
    const d = doc();
    const ops: Operation[] = ["a", "c"].map((id, i) => ({
      type: "element.update",
      id,
      before: d.elements[i * 2]!,
      after: textElement(id, { text: id }),
    }));
    const next = applyOperation(d, { type: "batch", label: "Editar", ops });
    expect(next.elementIndex).toBe(d.elementIndex);
    expect(next.elements[1]).toBe(d.elements[1]);
    expect(next.elements.map((e) => (e.type === "text" ? e.text : e.id))).toEqual(["a", "b", "c"]);
  });
});

describe("batches", () => {
  const d = doc();
  const reorder: Operation = { type: "element.reorder", id: "a", from: 0, to: 2 };

  it("lets later operations see the earlier ones", () => {
    const ops: Operation[] = [
      reorder,
      { type: "element.remove", element: d.elements[0]!, index: 2 },
    ];
    const next = applyOperation(d, { type: "batch", label: "Mover", ops });
    expect(next.elements.map((e) => e.id)).toEqual(["b", "c"]);
    expect(next.elementIndex).toEqual({ b: 0, c: 1 });
  });

  it("takes nothing from a batch whose second operation conflicts", () => {
    const bad: Operation = { type: "element.remove", element: d.elements[0]!, index: 0 };
    const error = conflict(d, {
      type: "batch",
      label: "Mover",
      ops: [reorder, { type: "batch", label: "Dentro", ops: [bad] }],
    });
    expect(error.message).toMatch(/^Operación element\.remove /);
    expect(error.message).toContain("está en 2, se esperaba 0");
    expect(error.op).toBe(bad);
  });

  it("gives an equal document for an empty batch", () => {
    expect(applyOperation(d, { type: "batch", label: "Nada", ops: [] })).toEqual(d);
  });

  it("inverts to the inverses in reverse order under the same label, undoing to the start", () => {
    const add: Operation = { type: "element.add", element: textElement("n"), index: 3 };
    const batch: Operation = { type: "batch", label: "Pegar", ops: [reorder, add] };
    expect(invertOperation(batch)).toEqual({
      type: "batch",
      label: "Pegar",
      ops: [invertOperation(add), invertOperation(reorder)],
    });
    expect(applyOperation(applyOperation(d, batch), invertOperation(batch))).toEqual(d);
  });

  it("replays a list and stops at the first conflict", () => {
    expect(applyOperations(d, [reorder, invertOperation(reorder)])).toEqual(d);
    expect(() => applyOperations(d, [reorder, reorder])).toThrow("está en 2, se esperaba 0");
  });
});

describe("operationLabel", () => {
  const a = textElement("a", { name: "Título" });
  const ab = artboard("ab2", undefined, undefined, { name: "Stories y Reels · 9:16" });
  const g = { ...item, element: shapeElement("s", { name: "Círculo" }) };
  it.each<[Operation, string]>([
    [{ type: "element.add", element: a, index: 0 }, "Añadir Título"],
    [{ type: "element.remove", element: a, index: 0 }, "Eliminar Título"],
    [{ type: "element.update", id: "a", before: textElement("a"), after: a }, "Editar Título"],
    [{ type: "element.reorder", id: "a", from: 2, to: 3 }, "Traer al frente"],
    [{ type: "element.reorder", id: "a", from: 3, to: 2 }, "Enviar atrás"],
    [{ type: "artboard.add", artboard: ab, index: 1 }, "Añadir formato Stories y Reels · 9:16"],
    [
      { type: "artboard.remove", artboard: ab, index: 1 },
      "Eliminar formato Stories y Reels · 9:16",
    ],
    [
      { type: "artboard.update", id: "ab2", before: artboard("ab2"), after: ab },
      "Editar formato Stories y Reels · 9:16",
    ],
    [{ type: "artboard.setPrimary", before: "ab1", after: "ab2" }, "Cambiar formato principal"],
    [{ type: "asset.add", asset }, "Añadir imagen"],
    [{ type: "asset.remove", asset }, "Eliminar imagen"],
    [{ type: "library.add", item: g, index: 0 }, "Guardar Círculo en la galería"],
    [{ type: "library.remove", item: g, index: 0 }, "Quitar Círculo de la galería"],
    [{ type: "batch", label: "Agrupar", ops: [] }, "Agrupar"],
    [
      { type: "project.update", before: fields(), after: fields({ name: "Verano" }) },
      "Renombrar proyecto",
    ],
    [
      { type: "project.update", before: fields({ name: "" }), after: fields() },
      "Renombrar proyecto",
    ],
    [
      { type: "project.update", before: fields(), after: fields({ loopDurationMs: 4000 }) },
      "Editar proyecto",
    ],
  ])("labels %o as %s", (op, label) => {
    expect(operationLabel(op)).toBe(label);
  });
});
