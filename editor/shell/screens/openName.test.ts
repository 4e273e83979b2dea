import { createProject } from "../../model";
import { withOpenName } from "./openName";

describe("the open project's name in the project lists", () => {
  const open = { ...createProject({ now: "2026-12-16T10:00:00.000Z" }), name: "Verano" };
  const rows = [
    { projectId: "otro", name: "Otro" },
    { projectId: open.id, name: "Nombre viejo" },
  ];

  it.each([
    ["renamed", open, ["Otro", "Verano"]],
    ["without a name", { ...open, name: null }, ["Otro", "Sin título"]],
    ["none open", null, ["Otro", "Nombre viejo"]],
  ] as const)("shows the session's name for the open project: %s", (_n, project, names) => {
    expect(withOpenName(rows, project).map((r) => r.name)).toEqual(names);
  });

  it("keeps the list itself when nothing differs", () => {
    const same = [{ projectId: open.id, name: "Verano" }];
    expect(withOpenName(same, open)).toBe(same);
  });
});
