// A section skips its render only when what changed is the inspected element's box, and an edit
// it built before the change lands on the newest element.
import { updateElementOp } from "../../canvas";
import type { Element, Operation, Project } from "../../model";
import { applyOperation } from "../../model";
import { projectWith, sampleShape, sampleText } from "../testing";
import type { SectionInput } from "./controls";
import { ontoNewest, sameButBox } from "./sectionMemo";

const edit = () => undefined;
const clave = (suffix: string) => suffix;

function inputOf(project: Project, id: string): SectionInput {
  return {
    project,
    artboard: project.artboards[0]!,
    element: project.elements.find((e) => e.id === id)!,
    edit,
    clave,
  };
}

function changed(project: Project, id: string, patch: Partial<Element>): Project {
  const element = project.elements.find((e) => e.id === id)!;
  return applyOperation(project, updateElementOp(element, patch));
}

describe("sameButBox", () => {
  const base = projectWith(sampleShape(), sampleText());
  const [shape, text] = base.elements as [Element, Element];
  const moved = { box: { ...shape.box, x: shape.box.x + 0.1 } };
  const cases: [string, Project, boolean][] = [
    ["the same document", base, true],
    ["the inspected element moved", changed(base, shape.id, moved), true],
    ["its name changed", changed(base, shape.id, { name: "Caja" }), false],
    ["its opacity changed", changed(base, shape.id, { opacity: 0.5 }), false],
    ["another element moved", changed(base, text.id, { box: { ...text.box, x: 0.4 } }), false],
    ["the loop's length changed", { ...base, loopDurationMs: base.loopDurationMs + 1000 }, false],
    [
      "the artboard changed",
      { ...base, artboards: [{ ...base.artboards[0]!, name: "Otro" }] },
      false,
    ],
  ];
  it.each(cases)("%s: %s", (_, next, same) => {
    expect(sameButBox(inputOf(base, shape.id), inputOf(next, shape.id))).toBe(same);
  });

  it("draws again for another handler or another element", () => {
    const a = inputOf(base, shape.id);
    expect(sameButBox(a, { ...a, edit: () => 1 })).toBe(false);
    expect(sameButBox(a, inputOf(base, text.id))).toBe(false);
  });
});

describe("ontoNewest", () => {
  const base = projectWith(sampleShape(), sampleText());
  const [shape, text] = base.elements as [Element, Element];
  const newest = changed(base, shape.id, { box: { ...shape.box, x: 0.7 } }).elements[0]!;

  it("carries only what an older edit changes onto the newest element", () => {
    const op = ontoNewest(updateElementOp(shape, { opacity: 0.5, name: "Caja" }), newest);
    expect(op).toEqual({
      type: "element.update",
      id: shape.id,
      before: newest,
      after: { ...newest, opacity: 0.5, name: "Caja" },
    });
  });

  it("leaves an edit of the newest element, of another one or a batch as it is", () => {
    const fresh = updateElementOp(newest, { opacity: 0.5 });
    const other = updateElementOp(text, { opacity: 0.5 });
    // A batch holding a stale update is not taken apart: only the section's own edits are.
    const batch: Operation = { type: "batch", label: "Editar", ops: [updateElementOp(shape, {})] };
    for (const op of [fresh, other, batch]) expect(ontoNewest(op, newest)).toBe(op);
  });
});
