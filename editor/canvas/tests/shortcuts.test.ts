import type { Id, Operation, Project } from "../../model";
import { applyOperation, findElement, operationLabel } from "../../model";
import { LatestDocument } from "../latestDocument";
import type { EditorKey, EditorShortcutsOptions, KeyFocus } from "../shortcuts";
import { handleEditorKey } from "../shortcuts";
import { handleWindowKey } from "../windowKeys";
import { box, doc, group, rounded, shape } from "./fixtures";

interface Call {
  readonly name: string;
  readonly args: unknown[];
}

type KeyHandler = (event: EditorKey, options: EditorShortcutsOptions) => boolean;

/** The window's handler before the editor's chunk has brought the editing rules. */
const withoutEditingRules: KeyHandler = (event, options) =>
  handleWindowKey(event, options) ?? false;

function setup(
  project: Project | null,
  selection: Id[] = [],
  handle: KeyHandler = handleEditorKey,
) {
  const calls: Call[] = [];
  const log =
    (name: string) =>
    (...args: unknown[]) => {
      calls.push({ name, args });
    };
  const options: EditorShortcutsOptions = {
    project,
    artboard: project?.artboards[0] ?? null,
    selection,
    select: log("select"),
    onSelection: log("onSelection"),
    edit: log("edit"),
    undo: log("undo"),
    redo: log("redo"),
    save: log("save"),
    saveAs: log("saveAs"),
    togglePlay: log("togglePlay"),
  };
  const press = (key: string, mods: Partial<EditorKey> = {}, focus: KeyFocus = "none") => {
    let prevented = false;
    const handled = handle(
      {
        key,
        shiftKey: false,
        ctrlKey: false,
        metaKey: false,
        focus,
        ...mods,
        preventDefault: () => (prevented = true),
      },
      options,
    );
    return { handled, prevented };
  };
  const edits = () =>
    calls.filter((c) => c.name === "edit").map((c) => c.args as [Operation, string?]);
  return { calls, press, edits, options };
}

const card = () =>
  doc([
    shape("a", box(0.1, 0.1, 0.2, 0.2)),
    shape("b", box(0.5, 0.5, 0.2, 0.2), { visible: false }),
    shape("fijo", box(0.5, 0.1, 0.2, 0.2), { locked: true }),
    group("g", ["a", "b"]),
  ]);

describe("keyboard shortcuts", () => {
  it.each([
    ["s", { ctrlKey: true }, "save"],
    ["S", { metaKey: true, shiftKey: true }, "saveAs"],
    ["z", { ctrlKey: true }, "undo"],
    ["Z", { ctrlKey: true, shiftKey: true }, "redo"],
    [" ", {}, "togglePlay"],
    ["Escape", {}, "select"],
  ] as const)("%j with %j calls %s, even with no project open", (key, mods, name) => {
    const { press, calls } = setup(null);
    press(key, mods);
    expect(calls.map((c) => c.name)).toEqual([name]);
  });

  it("saves, undoes, plays and clears the selection before the editing rules have loaded, and leaves the editing keys alone", () => {
    const { press, calls } = setup(card(), ["a"], withoutEditingRules);
    for (const [key, mods, name] of [
      ["s", { ctrlKey: true }, "save"],
      ["z", { ctrlKey: true }, "undo"],
      [" ", {}, "togglePlay"],
      ["Escape", {}, "select"],
    ] as const) {
      calls.length = 0;
      expect(press(key, mods)).toEqual({ handled: true, prevented: name !== "select" });
      expect(calls.map((c) => c.name)).toEqual([name]);
    }
    calls.length = 0;
    for (const [key, mods] of [
      ["Delete", {}],
      ["ArrowRight", {}],
      ["a", { ctrlKey: true }],
      ["d", { ctrlKey: true }],
      ["g", { ctrlKey: true }],
      ["]", {}],
    ] as const) {
      expect(press(key, mods)).toEqual({ handled: false, prevented: false });
    }
    expect(calls).toEqual([]);
  });

  it("leaves every key to a field, Cmd + S and Cmd + Z included", () => {
    const { press, calls } = setup(card(), ["a"]);
    for (const [key, mods] of [
      ["s", { ctrlKey: true }],
      ["z", { metaKey: true }],
      [" ", {}],
      ["Backspace", {}],
      ["ArrowLeft", {}],
    ] as const) {
      expect(press(key, mods, "field")).toEqual({ handled: false, prevented: false });
    }
    expect(calls).toEqual([]);
  });

  it.each([" ", "Delete", "Backspace", "ArrowUp", "]", "Escape"])(
    "leaves %j without Cmd to a dialog",
    (key) => {
      const { press, calls } = setup(card(), ["a"]);
      expect(press(key, {}, "dialog")).toEqual({ handled: false, prevented: false });
      expect(calls).toEqual([]);
    },
  );

  it("still saves and undoes from inside a dialog", () => {
    const { press, calls } = setup(card(), ["a"]);
    press("s", { ctrlKey: true }, "dialog");
    press("z", { metaKey: true }, "dialog");
    expect(calls.map((c) => c.name)).toEqual(["save", "undo"]);
  });

  it("selects everything but groups and locked elements, hidden ones included", () => {
    const { press, calls } = setup(card());
    expect(press("a", { ctrlKey: true }).prevented).toBe(true);
    expect(calls).toEqual([{ name: "onSelection", args: [["a", "b"]] }]);
  });

  it("does nothing with arrows and nothing selected, leaving the key its default", () => {
    const { press, calls } = setup(card());
    expect(press("ArrowLeft")).toEqual({ handled: false, prevented: false });
    expect(calls).toEqual([]);
  });

  it.each([
    ["a selection that is a group deletes the group", ["a", "b"], "Eliminar el grupo"],
    ["any other selection of several", ["a", "fijo"], "Eliminar 2 elementos"],
    ["one element", ["fijo"], "Eliminar Forma fijo"],
  ])("deletes %s and clears the selection", (_name, selection, label) => {
    const { press, calls, edits } = setup(card(), selection);
    expect(press("Delete").prevented).toBe(true);
    expect(calls[0]).toEqual({ name: "onSelection", args: [[]] });
    expect(operationLabel(edits()[0]![0])).toBe(label);
  });

  it("groups and ungroups only when that changes something", () => {
    const grouped = setup(card(), ["b", "a"]);
    grouped.press("g", { ctrlKey: true });
    expect(grouped.edits()).toEqual([]);
    grouped.press("g", { ctrlKey: true, shiftKey: true });
    expect(grouped.edits()[0]![0]).toMatchObject({ type: "element.remove", element: { id: "g" } });
    const loose = setup(card(), ["a", "fijo"]);
    loose.press("G", { metaKey: true, shiftKey: true });
    expect(loose.edits()).toEqual([]);
    loose.press("g", { metaKey: true });
    expect(operationLabel(loose.edits()[0]![0])).toBe("Agrupar");
  });

  it("nudges one element by 0.002, ten times that with Shift, with the nudge merge key", () => {
    const project = card();
    const { press, edits } = setup(project, ["fijo"]);
    press("ArrowRight");
    press("ArrowDown", { shiftKey: true });
    const [[first, key1], [second, key2]] = edits() as [[Operation, string], [Operation, string]];
    expect([key1, key2]).toEqual(["nudge:fijo", "nudge:fijo"]);
    expect(rounded(findElement(applyOperation(project, first), "fijo")!.box.x)).toBe(0.502);
    expect(rounded(findElement(applyOperation(project, second), "fijo")!.box.y)).toBe(0.12);
  });

  it("nudges several with the sorted merge key, leaving locked ones", () => {
    const project = card();
    const { press, edits } = setup(project, ["fijo", "b", "a"]);
    press("ArrowLeft");
    const [op, key] = edits()[0]!;
    expect(key).toBe("nudge:a+b+fijo");
    expect(operationLabel(op)).toBe("Mover 2 elementos");
  });

  it("reorders one element with the brackets", () => {
    const { press, edits } = setup(card(), ["a"]);
    press("]");
    press("]", { ctrlKey: true });
    press("[");
    expect(edits().map(([op]) => op)).toEqual([
      { type: "element.reorder", id: "a", from: 0, to: 1 },
      { type: "element.reorder", id: "a", from: 0, to: 3 },
    ]);
  });

  it("selects the copy only once its duplicate has been applied", async () => {
    const { calls, options } = setup(card(), ["a"]);
    let finish!: () => void;
    const done = new Promise<void>((resolve) => (finish = resolve));
    const withWait = {
      ...options,
      edit: (op: Operation) => (calls.push({ name: "edit", args: [op] }), done),
    };
    handleEditorKey(
      {
        key: "d",
        shiftKey: false,
        ctrlKey: true,
        metaKey: false,
        focus: "none",
        preventDefault() {},
      },
      withWait,
    );
    await Promise.resolve();
    expect(calls.map((c) => c.name)).toEqual(["edit"]);
    finish();
    await done;
    await Promise.resolve();
    const added = calls[0]!.args[0] as Extract<Operation, { type: "element.add" }>;
    expect(calls[1]).toEqual({ name: "select", args: [added.element.id] });
  });
});

describe("key repeat while edits are still being applied", () => {
  it("builds every nudge on the one before, so no step is lost", async () => {
    const project = card();
    const submitted: Operation[] = [];
    const pending: (() => void)[] = [];
    let clock = 0;
    const latest = new LatestDocument(() => clock);
    const options: EditorShortcutsOptions = {
      ...setup(project, ["a"]).options,
      // The session has not shown any of the results yet.
      edit: (op) => {
        submitted.push(op);
        return new Promise<void>((resolve) => pending.push(resolve));
      },
    };
    const right = {
      key: "ArrowRight",
      shiftKey: false,
      ctrlKey: false,
      metaKey: false,
      focus: "none" as const,
      preventDefault() {},
    };
    for (let i = 0; i < 3; i++) handleEditorKey(right, options, latest);
    const last = submitted[2]!;
    expect(rounded(findElement(applyOperation(project, last), "a")!.box.x)).toBe(0.106);

    // Once the edits land and the interface shows their result, that document is used.
    const shown = applyOperation(project, last);
    pending.forEach((resolve) => resolve());
    await Promise.resolve();
    clock += 1000;
    handleEditorKey(right, { ...options, project: shown, artboard: shown.artboards[0]! }, latest);
    expect(rounded(findElement(applyOperation(shown, submitted[3]!), "a")!.box.x)).toBe(0.108);

    // An edit that never shows up is forgotten after a moment, not built on forever.
    handleEditorKey(right, { ...options, project: shown, artboard: shown.artboards[0]! }, latest);
    pending.forEach((resolve) => resolve());
    await Promise.resolve();
    clock += 1000;
    handleEditorKey(right, { ...options, project: shown, artboard: shown.artboards[0]! }, latest);
    expect(rounded(findElement(applyOperation(shown, submitted[5]!), "a")!.box.x)).toBe(0.108);
  });

  it("never builds on its own copy after an undo or a redo", () => {
    const project = card();
    const submitted: Operation[] = [];
    const latest = new LatestDocument(() => 0);
    const { options } = setup(project, ["a"]);
    const keys = { ...options, edit: (op: Operation) => void submitted.push(op) };
    const press = (key: string, mods: Partial<EditorKey> = {}) =>
      handleEditorKey(
        {
          key,
          shiftKey: false,
          ctrlKey: false,
          metaKey: false,
          focus: "none",
          preventDefault() {},
          ...mods,
        },
        keys,
        latest,
      );
    for (const mods of [{ ctrlKey: true }, { ctrlKey: true, shiftKey: true }]) {
      submitted.length = 0;
      // The nudge has landed but the interface has not shown it yet; then the undo (or redo).
      press("ArrowRight");
      press("z", mods);
      press("ArrowRight");
      // The undone step is not brought back: the next nudge starts from what is shown.
      expect(rounded(findElement(applyOperation(project, submitted[1]!), "a")!.box.x)).toBe(0.102);
    }
  });
});
