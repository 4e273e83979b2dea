import type { BatchOp, Operation } from "../../model";
import { applyOperation, operationLabel } from "../../model";
import { alignOp, distributeOp, moveBoxesOp, nudgeElementsOp } from "../arrange";
import {
  duplicateElementOp,
  nudgeElementOp,
  reorderElementOp,
  setBoxOp,
  setVisibilityOp,
} from "../elementOps";
import {
  deleteElementOp,
  deleteElementsOp,
  galleryEntries,
  libraryAddOps,
  placeLibraryItem,
} from "../gallery";
import {
  clickSelection,
  deleteGroupOp,
  elementDragOp,
  groupOp,
  selectionGroup,
  setGroupLockOp,
  setGroupVisibilityOp,
  ungroupOp,
} from "../groups";
import { makeMergeKey, pruneSelection, toggleInList } from "../mergeKey";
import { board, box, doc, group, rounded, shape } from "./fixtures";

const T = "2026-12-16T10:00:00.000Z";
const types = (op: Operation | null) =>
  op === null ? null : op.type === "batch" ? op.ops.map((o) => o.type) : [op.type];
const batch = (op: Operation | null) => op as BatchOp;

describe("merge keys and selection lists", () => {
  it.each([
    ["move", "b0000000000000001", "move:b0000000000000001"],
    ["nudge", ["zz", "a1", "a0"], "nudge:a0+a1+zz"],
    ["move", ["solo"], "move:solo"],
  ] as const)("%s of %j is %s", (kind, ids, want) => {
    expect(makeMergeKey(kind, ids)).toBe(want);
  });

  it("toggles and prunes, keeping the same list when nothing was dropped", () => {
    expect(toggleInList(["a", "b"], "a")).toEqual(["b"]);
    expect(toggleInList(["a"], "b")).toEqual(["a", "b"]);
    const project = doc([shape("a", box(0, 0, 1, 1))]);
    const ids = ["a"];
    expect(pruneSelection(project, ids)).toBe(ids);
    expect(pruneSelection(project, ["a", "gone"])).toEqual(["a"]);
    expect(pruneSelection(null, ids)).toEqual([]);
  });
});

describe("boxes and visibility per format", () => {
  const e = shape("e", box(0.1, 0.1, 0.2, 0.2));
  const other = board("ab2", { a: 16, b: 9 }, "horizontal");
  const withOverride = board("ab1", { a: 1, b: 1 }, "vertical", {
    e: { box: box(0, 0, 0.5, 0.5) },
  });
  const nb = box(0.3, 0.3, 0.2, 0.2);

  it.each([
    [
      "the primary artboard changes the element's own box",
      [board("ab1"), other],
      0,
      "element.update",
    ],
    ["another artboard writes its override", [board("ab1"), other], 1, "artboard.update"],
    [
      "an existing override on the primary one is written there",
      [withOverride, other],
      0,
      "artboard.update",
    ],
  ] as const)("%s", (_name, artboards, which, want) => {
    const project = doc([e], [...artboards]);
    const op = setBoxOp(project, project.artboards[which]!, e, nb);
    expect(op.type).toBe(want);
    const after = applyOperation(project, op);
    if (want === "element.update") expect(after.elements[0]!.box).toEqual(nb);
    else expect(after.artboards[which]!.overrides.e!.box).toEqual(nb);
  });

  it("writes visibility into the primary artboard's override only when it holds one", () => {
    const boxOnly = doc([e], [withOverride]);
    expect(setVisibilityOp(boxOnly, boxOnly.artboards[0]!, e, false).type).toBe("element.update");
    const hiding = board("ab1", { a: 1, b: 1 }, "vertical", {
      e: { box: box(0, 0, 0.5, 0.5), visible: true },
    });
    const project = doc([e], [hiding]);
    const op = setVisibilityOp(project, project.artboards[0]!, e, false);
    expect(op.type).toBe("artboard.update");
    expect(applyOperation(project, op).artboards[0]!.overrides.e).toEqual({
      box: box(0, 0, 0.5, 0.5),
      visible: false,
    });
  });

  it("accumulates several override changes of one artboard in a batch", () => {
    const a = shape("a", box(0, 0, 0.1, 0.1));
    const b = shape("b", box(0.5, 0.5, 0.1, 0.1));
    const project = doc([a, b], [board("ab1"), board("ab2")]);
    const op = moveBoxesOp(project, project.artboards[1]!, "Mover", [
      ["a", { x: 0.2, y: 0.2, width: 0.1, height: 0.1 }],
      ["b", { x: 0.7, y: 0.7, width: 0.1, height: 0.1 }],
    ]);
    const overrides = applyOperation(project, op!).artboards[1]!.overrides;
    expect(Object.keys(overrides)).toEqual(["a", "b"]);
  });

  it("nudges by canvas units: x is divided by the aspect", () => {
    const project = doc([e], [board("ab1", { a: 16, b: 9 }, "horizontal")]);
    const op = nudgeElementOp(project, project.artboards[0]!, e, 0.016, 0.002);
    expect(rounded(applyOperation(project, op).elements[0]!.box)).toEqual({
      x: 0.109,
      y: 0.102,
      width: 0.2,
      height: 0.2,
    });
  });
});

describe("single-element builders", () => {
  it("duplicates above its source, offset by 0.02 artboard heights on a 9:16 primary", () => {
    const project = doc(
      [shape("a", box(0.1, 0.1, 0.2, 0.2)), shape("b", box(0, 0, 0.1, 0.1))],
      [board("ab1", { a: 16, b: 9 }, "vertical")],
    );
    const made = duplicateElementOp(project, "a")!;
    expect(made.op).toMatchObject({ type: "element.add", index: 1 });
    const copy = applyOperation(project, made.op).elements[1]!;
    expect(copy.id).toBe(made.id);
    expect(copy.name).toBe("Forma a copia");
    expect(copy.box.x - 0.1).toBeCloseTo(0.02 / 0.5625, 12);
    expect(copy.box.y).toBeCloseTo(0.12, 12);
    expect(operationLabel(made.op)).toBe("Añadir Forma a copia");
    expect(duplicateElementOp(project, "nadie")).toBeNull();
  });

  const three = doc([
    shape("a", box(0, 0, 1, 1)),
    shape("b", box(0, 0, 1, 1)),
    shape("c", box(0, 0, 1, 1)),
  ]);
  it.each([
    ["c", "forward", null],
    ["a", "back", null],
    ["a", "front", { from: 0, to: 2 }],
    ["b", "forward", { from: 1, to: 2 }],
    ["b", "backward", { from: 1, to: 0 }],
    ["nadie", "front", null],
  ] as const)("reorders %s %s", (id, place, want) => {
    const op = reorderElementOp(three, id, place);
    if (want === null) expect(op).toBeNull();
    else expect(op).toMatchObject(want);
  });

  it("follows a drag with the group's box in a batch only when that box changes", () => {
    const a = shape("a", box(0, 0, 0.2, 0.2));
    const b = shape("b", box(0.5, 0.5, 0.2, 0.2));
    const anchor = shape("ancla", box(0, 0, 0.05, 0.05));
    const g = group("g", ["a", "b", "ancla"], box(0, 0, 0.7, 0.7));
    const project = doc([a, b, anchor, g]);
    const ab = project.artboards[0]!;
    // Inside the envelope: the group box stays, the operation is plain.
    const inside = elementDragOp(
      project,
      ab,
      a,
      "move",
      { x: 0.1, y: 0.1, width: 0.2, height: 0.2 },
      0,
    );
    expect(types(inside)).toEqual(["element.update"]);
    const outside = elementDragOp(
      project,
      ab,
      b,
      "move",
      { x: 0.7, y: 0.7, width: 0.2, height: 0.2 },
      0,
    );
    expect(batch(outside).label).toBe("Mover");
    expect(rounded(applyOperation(project, outside).elements[3]!.box)).toEqual({
      x: 0,
      y: 0,
      width: 0.9,
      height: 0.9,
    });
    const turned = elementDragOp(project, ab, b, "rotate", { x: 0, y: 0, width: 0, height: 0 }, 45);
    expect(types(turned)).toEqual(["element.update", "element.update"]);
    expect(applyOperation(project, turned).elements[1]!.rotation).toBe(45);
  });
});

describe("deleting and the gallery", () => {
  const a = shape("a", box(0, 0, 0.1, 0.1));
  const twin = shape("twin", box(0.5, 0.5, 0.1, 0.1));
  const c = shape("c", box(0, 0, 0.1, 0.1), { fill: { type: "solid", color: "#00ff00" } });

  it("keeps a deleted element's content unless already kept", () => {
    const project = doc([a, c]);
    const op = deleteElementOp(project, "a", T)!;
    expect(types(op)).toEqual(["library.add", "element.remove"]);
    expect(operationLabel(op)).toBe("Eliminar Forma a");
    const kept = applyOperation(project, op);
    expect(deleteElementOp(kept, "c", T)?.type).toBe("batch");
    const again = applyOperation(kept, placeLibraryItem(kept, kept.library[0]!).op);
    const plain = deleteElementOp(again, again.elements[1]!.id, T)!;
    expect(plain.type).toBe("element.remove");
  });

  it("removes several from the top down, keeping equal contents once", () => {
    const project = doc([a, c, twin]);
    const op = deleteElementsOp(project, ["a", "twin", "nadie"], T)!;
    expect(batch(op).label).toBe("Eliminar 2 elementos");
    expect(types(op)).toEqual(["library.add", "element.remove", "element.remove"]);
    expect(
      batch(op)
        .ops.slice(1)
        .map((o) => (o.type === "element.remove" ? o.index : -1)),
    ).toEqual([2, 0]);
    expect(applyOperation(project, op).elements.map((e) => e.id)).toEqual(["c"]);
  });

  it("treats one present id among absent ones as a single delete", () => {
    const project = doc([a, c]);
    expect(operationLabel(deleteElementsOp(project, ["c", "nadie"], T)!)).toBe("Eliminar Forma c");
    expect(deleteElementsOp(project, ["nadie"], T)).toBeNull();
  });

  it("lists canvas contents in drawing order, then kept-only ones", () => {
    const project = doc([a, c, twin]);
    const keptOnly = {
      id: "item1",
      element: shape("viejo", box(0, 0, 1, 1), { shape: "ellipse" }),
      addedAt: T,
    };
    const keptTwin = { id: "item2", element: twin, addedAt: T };
    const rows = galleryEntries({ ...project, library: [keptOnly, keptTwin] });
    expect(rows.map((r) => [r.element.id, r.copias, r.enUso, r.item?.id ?? null])).toEqual([
      ["a", 2, true, "item2"],
      ["c", 1, true, null],
      ["viejo", 0, false, "item1"],
    ]);
  });

  it("adds items at the end in the given order, each content once", () => {
    const ops = libraryAddOps(doc([]), [a, twin, c, group("g", [])], T);
    expect(ops.map((o) => [o.item.element.id, o.index, o.item.addedAt])).toEqual([
      ["a", 0, T],
      ["c", 1, T],
    ]);
  });

  it("places a visible copy on top with a new id and the given box", () => {
    const project = doc([a]);
    const hidden = { ...c, visible: false };
    const placed = placeLibraryItem(project, { element: hidden }, box(0.2, 0.2, 0.3, 0.3));
    expect(placed.op).toMatchObject({ type: "element.add", index: 1 });
    const copy = applyOperation(project, placed.op).elements[1]!;
    expect(copy).toEqual({ ...hidden, id: placed.id, visible: true, box: box(0.2, 0.2, 0.3, 0.3) });
    expect(placed.id).not.toBe("c");
  });
});

describe("groups", () => {
  const a = shape("a", box(0, 0, 0.2, 0.2));
  const b = shape("b", box(0.5, 0.5, 0.2, 0.2), { rotation: 90 });
  const c = shape("c", box(0.8, 0.8, 0.1, 0.1));

  it("groups with the envelope on top and selects whole groups until entered", () => {
    const project = doc([a, b, c]);
    const made = groupOp(project, ["b", "a"])!;
    const after = applyOperation(project, made.op);
    const g = after.elements[3]!;
    expect(g).toMatchObject({ id: made.id, type: "group", name: "Grupo", children: ["b", "a"] });
    expect(rounded(g.box)).toEqual({ x: 0, y: 0, width: 0.7, height: 0.7 });
    expect(operationLabel(made.op)).toBe("Agrupar");
    expect(clickSelection(after, "b", null)).toEqual(["a", "b"]);
    expect(clickSelection(after, "b", made.id)).toEqual(["b"]);
    expect(selectionGroup(after, ["b", "a"])?.id).toBe(made.id);
    expect(selectionGroup(after, ["a"])).toBeNull();
  });

  it.each([
    ["one element and a group", ["a", "g"], null],
    ["two of three members leave the third", ["a", "b"], ["element.update", "element.add"]],
    [
      "both members of a pair and a member of another",
      ["x", "y", "c"],
      ["element.update", "element.remove", "element.add"],
    ],
  ] as const)("groups %s", (_name, ids, want) => {
    const x = shape("x", box(0, 0, 0.1, 0.1));
    const y = shape("y", box(0, 0, 0.1, 0.1));
    const project = doc([a, b, c, x, y, group("g", ["a", "b", "c"]), group("pair", ["x", "y"])]);
    const made = groupOp(project, ids);
    expect(made && types(made.op)).toEqual(want);
    if (made) applyOperation(project, made.op);
  });

  it("ungroups by removing the record alone, and deletes a group with its members", () => {
    const project = doc([a, b, c, group("g", ["b", "a", "gone"])]);
    const un = ungroupOp(project, "g")!;
    expect(operationLabel(un)).toBe("Eliminar Grupo g");
    expect(applyOperation(project, un).elements.map((e) => e.id)).toEqual(["a", "b", "c"]);
    expect(ungroupOp(project, "a")).toBeNull();
    const del = deleteGroupOp(project, "g", T)!;
    expect(batch(del).label).toBe("Eliminar el grupo");
    // a and b differ only in rotation, which is not content: one gallery item.
    expect(types(del)).toEqual([
      "library.add",
      "element.remove",
      "element.remove",
      "element.remove",
    ]);
    expect(applyOperation(project, del).elements.map((e) => e.id)).toEqual(["c"]);
  });

  it("keeps a deleted member in the group's children, so undoing restores it", () => {
    const project = doc([a, b, group("g", ["a", "b"])]);
    const after = applyOperation(project, deleteElementOp(project, "a", T)!);
    expect(after.elements.find((e) => e.id === "g")).toMatchObject({ children: ["a", "b"] });
    expect(selectionGroup(after, ["b"])?.id).toBe("g");
  });
});

describe("several elements", () => {
  const ab = board("ab1");

  it("nudges only the movable ones and names the count", () => {
    const project = doc([
      shape("a", box(0, 0, 0.1, 0.1)),
      shape("b", box(0.2, 0.2, 0.1, 0.1)),
      shape("fijo", box(0.4, 0.4, 0.1, 0.1), { locked: true }),
    ]);
    const op = nudgeElementsOp(project, ab, ["a", "b", "fijo"], 0.002, 0);
    expect(batch(op).label).toBe("Mover 2 elementos");
    // A single locked element selected in the layers panel still moves with the arrows.
    const one = nudgeElementOp(project, ab, project.elements[2]!, 0.002, 0);
    expect(applyOperation(project, one).elements[2]!.box.x).toBeCloseTo(0.402, 12);
  });

  it("aligns one element to the artboard by its rotated bounds, and does nothing when there", () => {
    const project = doc([shape("r", box(0.1, 0.1, 0.2, 0.1), { rotation: 90 })]);
    const op = alignOp(project, ab, ["r"], "right")!;
    expect(operationLabel(op)).toBe("Alinear a la derecha");
    const after = applyOperation(project, op);
    // Turned 90 degrees, the bounds are 0.1 wide about the centre.
    const e = after.elements[0]!;
    expect(e.box.x + e.box.width / 2 + 0.05).toBeCloseTo(1, 12);
    expect(alignOp(after, ab, ["r"], "right")).toBeNull();
  });

  it("aligns several to the union of their bounds", () => {
    const project = doc([shape("a", box(0.1, 0.5, 0.1, 0.1)), shape("b", box(0.4, 0.2, 0.2, 0.1))]);
    const after = applyOperation(project, alignOp(project, ab, ["a", "b"], "top")!);
    expect(after.elements.map((e) => rounded(e.box.y))).toEqual([0.2, 0.2]);
    const centred = applyOperation(project, alignOp(project, ab, ["a", "b"], "centerX")!);
    expect(centred.elements.map((e) => rounded(e.box.x + e.box.width / 2))).toEqual([0.35, 0.35]);
  });

  it("distributes the inner ones evenly, never the first or last", () => {
    const project = doc([
      shape("a", box(0, 0, 0.1, 0.1)),
      shape("b", box(0.8, 0, 0.2, 0.1)),
      shape("m", box(0.15, 0, 0.1, 0.1)),
    ]);
    expect(distributeOp(project, ab, ["a", "b"], "x")).toBeNull();
    const op = distributeOp(project, ab, ["a", "b", "m"], "x")!;
    expect(operationLabel(op)).toBe("Repartir en horizontal");
    expect(types(op)).toEqual(["element.update"]);
    const after = applyOperation(project, op);
    // Span 1, sizes 0.4: gaps of 0.3.
    expect(rounded(after.elements[2]!.box.x)).toBe(0.4);
    expect(distributeOp(after, ab, ["a", "b", "m"], "x")).toBeNull();
  });
});

describe("showing, hiding and locking a group", () => {
  const a = shape("a", box(0, 0, 0.1, 0.1));
  const b = shape("b", box(0.5, 0.5, 0.1, 0.1));
  const g = group("g", ["b", "a", "gone"]);

  it("hides every member on another format in one batch whose overrides accumulate", () => {
    const project = doc([a, b, g], [board("ab1"), board("ab2", { a: 16, b: 9 }, "horizontal")]);
    const op = setGroupVisibilityOp(project, project.artboards[1]!, g, false)!;
    expect(batch(op).label).toBe("Ocultar el grupo");
    const after = applyOperation(project, op);
    expect(after.artboards[1]!.overrides).toEqual({ a: { visible: false }, b: { visible: false } });
    expect(after.elements.map((e) => e.visible)).toEqual([true, true, true]);
  });

  it("locks the members, never the group record, and does nothing without members", () => {
    const project = doc([a, b, g]);
    const op = setGroupLockOp(project, g, true)!;
    expect(batch(op).label).toBe("Bloquear el grupo");
    expect(applyOperation(project, op).elements.map((e) => e.locked)).toEqual([true, true, false]);
    expect(setGroupLockOp(doc([g]), g, true)).toBeNull();
    expect(setGroupVisibilityOp(doc([g]), board("ab1"), g, true)).toBeNull();
  });
});
