import { groupOp } from "../../canvas";
import type { Project } from "../../model";
import { applyOperation } from "../../model";
import { projectWith, sampleBadges, sampleShape, sampleText } from "../testing";
import { layerRows, moveLayerOp } from "./layerRows";

function grouped() {
  const [a, b, c, d] = [sampleText(), sampleShape(), sampleBadges(), sampleShape()];
  let project = projectWith(a, b, c, d);
  const made = groupOp(project, [a.id, b.id, c.id]);
  project = applyOperation(project, made!.op);
  return { project, a, b, c, d, group: made!.id };
}

const hide = (project: Project, id: string) =>
  applyOperation(project, {
    type: "element.update",
    id,
    before: project.elements.find((e) => e.id === id)!,
    after: { ...project.elements.find((e) => e.id === id)!, visible: false, locked: true },
  });

describe("layer rows", () => {
  it("lists the group with its members indented under it, topmost first", () => {
    const { project, a, b, c, d, group } = grouped();
    const rows = layerRows(project, project.artboards[0], []);
    expect(rows.map((r) => [r.element.id, r.child])).toEqual([
      [group, false],
      [c.id, true],
      [b.id, true],
      [a.id, true],
      [d.id, false],
    ]);
  });

  it("marks a group while all members are selected, visible while any is, locked while all are", () => {
    const { project, a, b, c, group } = grouped();
    const rowOf = (p: Project, selection: string[]) =>
      layerRows(p, p.artboards[0], selection).find((r) => r.element.id === group)!;
    expect(rowOf(project, [a.id, b.id]).marked).toBe(false);
    expect(rowOf(project, [c.id, a.id, b.id]).marked).toBe(true);
    const some = hide(hide(project, a.id), b.id);
    expect(rowOf(some, [])).toMatchObject({ visible: true, locked: false });
    const all = hide(some, c.id);
    expect(rowOf(all, [])).toMatchObject({ visible: false, locked: true });
  });

  it("moves a layer onto another's place, and nothing onto itself", () => {
    const [a, b, c] = [sampleText(), sampleShape(), sampleBadges()];
    const project = projectWith(a, b, c);
    const op = moveLayerOp(project, a.id, c.id);
    expect(op).toEqual({ type: "element.reorder", id: a.id, from: 0, to: 2 });
    expect(applyOperation(project, op!).elements.map((e) => e.id)).toEqual([b.id, c.id, a.id]);
    expect(moveLayerOp(project, a.id, a.id)).toBeNull();
    expect(moveLayerOp(project, "nadie", a.id)).toBeNull();
  });
});
