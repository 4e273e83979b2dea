import {
  createProject,
  findElement,
  newId,
  pickProjectFields,
  primaryArtboard,
  uniqueName,
} from "./index";
import { project, textElement } from "./testing";

describe("createProject", () => {
  it("makes an empty project with one square primary artboard", () => {
    const p = createProject({ now: "2026-12-16T09:00:00.000Z" });
    expect(p).toEqual({
      id: expect.stringMatching(/^[0-9a-z]{16}$/),
      name: null,
      createdAt: "2026-12-16T09:00:00.000Z",
      updatedAt: "2026-12-16T09:00:00.000Z",
      elements: [],
      elementIndex: {},
      artboards: [
        {
          id: expect.stringMatching(/^[0-9a-z]{16}$/),
          name: "Post cuadrado · 1:1",
          ratio: { a: 1, b: 1 },
          orientation: "vertical",
          background: { type: "solid", color: "#101014" },
          overrides: {},
        },
      ],
      primaryArtboardId: p.artboards[0]!.id,
      assets: {},
      library: [],
      release: null,
      backgroundMeta: null,
      loopDurationMs: 2000,
      templateId: null,
      storage: { kind: "unsaved" },
    });
    expect(p.id).not.toBe(p.artboards[0]!.id);
  });

  it("takes the given ratio, orientation, name, background and a current ISO time", () => {
    const p = createProject({
      ratio: { a: 16, b: 9 },
      orientation: "horizontal",
      name: "Verano",
      background: { type: "transparent" },
    });
    expect(p.name).toBe("Verano");
    expect(p.artboards[0]).toMatchObject({
      name: "Banner / YouTube · 16:9",
      ratio: { a: 16, b: 9 },
      orientation: "horizontal",
      background: { type: "transparent" },
    });
    expect(p.createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(p.updatedAt).toBe(p.createdAt);
  });
});

describe("newId", () => {
  it("makes 16 digits or lower-case letters, different each time", () => {
    const ids = Array.from({ length: 200 }, newId);
    for (const id of ids) expect(id).toMatch(/^[0-9a-z]{16}$/);
    expect(new Set(ids).size).toBe(ids.length);
  });
});

describe("uniqueName", () => {
  it.each<[string | null, string[], string]>([
    ["  Verano  ", [], "Verano"],
    ["Verano", ["Verano"], "Verano 2"],
    [" Verano ", ["Verano", "Verano 3"], "Verano 2"],
    ["Verano", ["Verano", "Verano 2", "Verano 3"], "Verano 4"],
    ["Verano", ["verano"], "Verano"],
    [null, [], "Sin título"],
    ["   ", ["Sin título"], "Sin título 2"],
  ])("%o against %o gives %o", (wanted, taken, result) => {
    expect(uniqueName(wanted, taken)).toBe(result);
  });
});

describe("lookups", () => {
  const doc = project([textElement("a"), textElement("b")]);

  it("finds elements through elementIndex and nothing for unknown identifiers", () => {
    expect(findElement(doc, "b")).toBe(doc.elements[1]);
    expect(findElement(doc, "zzz")).toBeUndefined();
    // Keys inherited by every object are not elements.
    expect(findElement(doc, "constructor")).toBeUndefined();
  });

  it("fails without a primary artboard, naming the project", () => {
    expect(primaryArtboard(doc)).toBe(doc.artboards[0]);
    expect(() => primaryArtboard({ ...doc, primaryArtboardId: "nada" })).toThrow(
      new Error("Proyecto proyecto00000001 sin artboard principal"),
    );
  });

  it("picks exactly the five project fields", () => {
    expect(pickProjectFields({ ...doc, name: "X", templateId: "t1" })).toEqual({
      name: "X",
      release: null,
      loopDurationMs: 2000,
      templateId: "t1",
      backgroundMeta: null,
    });
  });
});
