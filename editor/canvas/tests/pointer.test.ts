// The pointer state machine through a harness that plays the session: each edit is recorded
// in a real history with coalescing, on a clock that advances 16 ms per event.
import type { HistoryState } from "../../history";
import { emptyHistory, recordEdit } from "../../history";
import type { Id, Operation, Project } from "../../model";
import { findElement } from "../../model";
import type { PointerKeys } from "../pointer";
import { CanvasPointer } from "../pointer";
import { board, box, doc, group, rounded, shape, text } from "./fixtures";

const NO_KEYS: PointerKeys = { shiftKey: false, altKey: false, ctrlKey: false, metaKey: false };
const FREE: PointerKeys = { ...NO_KEYS, ctrlKey: true };
/** 500 px per artboard height: handles reach 0.02, snapping 0.012. */
const SCALE = 500;

class Harness {
  history: HistoryState = emptyHistory();
  selection: readonly Id[] = [];
  texts: Id[] = [];
  private time = Date.parse("2026-12-16T10:00:00.000Z");
  readonly pointer: CanvasPointer;

  constructor(public project: Project) {
    this.pointer = new CanvasPointer(() => ({
      project: this.project,
      artboard: this.project.artboards[0]!,
      selection: this.selection,
      scale: SCALE,
      onSelection: (ids) => (this.selection = [...ids]),
      onEdit: (op: Operation, mergeKey?: string) => {
        const step = recordEdit(this.project, this.history, op, {
          mergeKey,
          now: new Date(this.time).toISOString(),
        });
        this.project = step.project;
        this.history = step.history;
      },
      onEditText: (id) => this.texts.push(id),
    }));
  }

  private tick() {
    this.time += 16;
  }
  down(x: number, y: number, keys: Partial<PointerKeys> = {}) {
    this.tick();
    return this.pointer.press({ x, y }, { ...NO_KEYS, ...keys });
  }
  move(x: number, y: number, keys: Partial<PointerKeys> = {}) {
    this.tick();
    this.pointer.move({ x, y }, { ...NO_KEYS, ...keys });
  }
  up() {
    this.tick();
    this.pointer.release();
  }
  box(id: Id) {
    return rounded(findElement(this.project, id)!.box);
  }
  get entries() {
    return this.history.entries;
  }
}

const card = () =>
  doc([
    shape("a", box(0.1, 0.1, 0.2, 0.2)),
    shape("b", box(0.5, 0.5, 0.2, 0.2)),
    text("t", box(0.1, 0.7, 0.3, 0.1)),
  ]);

describe("pointer gestures", () => {
  it("makes one drag one history entry with its merge key, from the state before the press", () => {
    const h = new Harness(card());
    const before = findElement(h.project, "a")!;
    expect(h.down(0.2, 0.2)).toBe(true);
    for (const step of [0.01, 0.03, 0.05]) h.move(0.2 + step, 0.2 + step, FREE);
    h.up();
    expect(h.selection).toEqual(["a"]);
    expect(h.box("a")).toEqual({ x: 0.15, y: 0.15, width: 0.2, height: 0.2 });
    expect(h.entries).toHaveLength(1);
    expect(h.entries[0]).toMatchObject({
      mergeKey: "move:a",
      op: { type: "element.update", before },
    });
    expect(h.pointer.view).toMatchObject({ dragging: false, guides: [] });
  });

  it("adds nothing for a click without movement, and keeps one entry for a drag back home", () => {
    const h = new Harness(card());
    h.down(0.6, 0.6);
    h.move(0.6, 0.6);
    h.up();
    expect(h.selection).toEqual(["b"]);
    expect(h.entries).toHaveLength(0);
    h.down(0.6, 0.6);
    h.move(0.65, 0.6, FREE);
    h.move(0.6, 0.6, FREE);
    h.up();
    expect(h.entries).toHaveLength(1);
    const op = h.entries[0]!.op as Extract<Operation, { type: "element.update" }>;
    expect(op.after.box).toEqual(op.before.box);
  });

  it("puts a dragged element back on Escape, in the same entry, keeping the selection", () => {
    const h = new Harness(card());
    const start = h.box("a");
    h.down(0.2, 0.2);
    h.move(0.3, 0.25, FREE);
    expect(h.box("a")).not.toEqual(start);
    expect(h.pointer.cancel()).toBe(true);
    expect(h.box("a")).toEqual(start);
    expect(h.entries).toHaveLength(1);
    expect(h.selection).toEqual(["a"]);
    // The gesture is over: further moves only hover.
    h.move(0.5, 0.5, FREE);
    expect(h.box("a")).toEqual(start);
    expect(h.pointer.cancel()).toBe(false);
  });

  it("puts a group move back on Escape", () => {
    const h = new Harness(card());
    h.selection = ["a", "b"];
    h.down(0.2, 0.2);
    h.move(0.25, 0.2, FREE);
    expect(h.box("b").x).toBeCloseTo(0.55, 9);
    h.pointer.cancel();
    expect([h.box("a").x, h.box("b").x]).toEqual([0.1, 0.5]);
    expect(h.entries).toHaveLength(1);
    expect(h.entries[0]!.mergeKey).toBe("move:a+b");
  });

  it.each([
    [
      "se grows the box from the nw corner",
      "se",
      [0.3, 0.3],
      [0.35, 0.32],
      NO_KEYS,
      { x: 0.1, y: 0.1, width: 0.25, height: 0.22 },
    ],
    [
      "se with Shift keeps the aspect",
      "se",
      [0.3, 0.3],
      [0.35, 0.32],
      { ...NO_KEYS, shiftKey: true },
      { x: 0.1, y: 0.1, width: 0.25, height: 0.25 },
    ],
    [
      "se with Alt grows about the centre",
      "se",
      [0.3, 0.3],
      [0.35, 0.32],
      { ...NO_KEYS, altKey: true },
      { x: 0.05, y: 0.08, width: 0.3, height: 0.24 },
    ],
    [
      "w holds the e side",
      "w",
      [0.1, 0.2],
      [0.05, 0.25],
      NO_KEYS,
      { x: 0.05, y: 0.1, width: 0.25, height: 0.2 },
    ],
  ] as const)("resizes by a handle: %s", (_name, kind, from, to, keys, want) => {
    const h = new Harness(card());
    h.selection = ["a"];
    h.down(from[0], from[1]);
    h.move(to[0], to[1], keys);
    h.up();
    expect(h.box("a")).toEqual(want);
    expect(h.entries.map((e) => e.mergeKey)).toEqual([`${kind}:a`]);
  });

  it("turns by the rotate handle in steps of 15 with Shift", () => {
    const h = new Harness(card());
    h.selection = ["a"];
    // The rotate handle is 22 px (0.044) above the top edge's middle.
    h.down(0.2, 0.1 - 0.044);
    h.move(0.3, 0.1, { shiftKey: true });
    h.up();
    const a = findElement(h.project, "a")!;
    expect(a.rotation % 15).toBe(0);
    expect(a.rotation).toBeGreaterThan(0);
    expect(h.entries.map((e) => e.mergeKey)).toEqual(["rotate:a"]);
  });

  it.each([
    // Selected in the layers panel: hidden, yet its handles still resize it.
    ["a hidden element's se handle", { visible: false }, 0.1, [0.3, 0.3], "se"],
    // Locked keeps it from being picked on the canvas, not from being sized once selected.
    ["a locked element's se handle", { locked: true }, 0.1, [0.3, 0.3], "se"],
    ["a locked element's rotate handle", { locked: true }, 0.1, [0.2, 0.1 - 0.044], "rotate"],
    ["a locked, hidden element's w handle", { locked: true, visible: false }, 0.1, [0.1, 0.2], "w"],
    // 10 px from the canvas's top edge: the rotate handle sits 22 px under the bottom edge.
    ["the rotate handle under a frame near the top", {}, 0.02, [0.2, 0.22 + 0.044], "rotate"],
  ] as const)("grabs %s", (_name, patch, y, at, kind) => {
    const h = new Harness(doc([shape("e", box(0.1, y, 0.2, 0.2), patch)]));
    h.selection = ["e"];
    h.down(at[0], at[1]);
    h.move(at[0] + 0.05, at[1] + 0.02);
    h.up();
    expect(h.entries.map((e) => e.mergeKey)).toEqual([`${kind}:e`]);
  });

  it("snaps a drag and shows its guides until the release", () => {
    const h = new Harness(card());
    // Left edge 0.005 from the artboard's: within 6 px.
    h.down(0.2, 0.2);
    h.move(0.105, 0.2);
    expect(h.box("a").x).toBe(0);
    expect(h.pointer.view.guides.some((g) => g.axis === "x" && g.position === 0)).toBe(true);
    expect(h.pointer.view.dragging).toBe(true);
    h.up();
    expect(h.pointer.view.guides).toEqual([]);
  });

  it("tells the overlay of a drag's moves only when its guides or state change", () => {
    const h = new Harness(card());
    let told = 0;
    h.pointer.subscribe(() => told++);
    h.down(0.2, 0.2);
    // Free moves, no guides: only the start of the drag is news.
    for (const dx of [0.01, 0.02, 0.03]) h.move(0.2 + dx, 0.2, FREE);
    expect(told).toBe(1);
    // Snapped to the left edge twice at the same line, then free again.
    h.move(0.105, 0.2);
    h.move(0.104, 0.2);
    h.move(0.3, 0.3, FREE);
    expect(told).toBe(3);
    h.up();
    expect(told).toBe(4);
  });

  it("tells the overlay of a step's guides once its edit has landed, and reads them at once", async () => {
    const project = card();
    let landed: (() => void) | null = null;
    const edits: Operation[] = [];
    const pointer = new CanvasPointer(() => ({
      project,
      artboard: project.artboards[0]!,
      selection: [],
      scale: SCALE,
      onSelection: () => {},
      onEdit: (op: Operation) => {
        edits.push(op);
        return new Promise<void>((resolve) => (landed = resolve));
      },
    }));
    const told: boolean[] = [];
    // What the overlay reads when it is told, and whether the edit had been submitted by then.
    pointer.subscribe(() => told.push(pointer.view.dragging && edits.length === 1));
    pointer.press({ x: 0.2, y: 0.2 }, NO_KEYS);
    pointer.move({ x: 0.105, y: 0.2 }, NO_KEYS);
    // A redraw for the edit before it lands already shows the step.
    expect(pointer.view.dragging).toBe(true);
    expect(pointer.view.guides.length).toBeGreaterThan(0);
    await Promise.resolve();
    expect(told).toEqual([]);
    landed!();
    await Promise.resolve();
    await Promise.resolve();
    expect(told).toEqual([true]);
  });

  it("stops submitting when the dragged element disappears", () => {
    const h = new Harness(card());
    h.down(0.2, 0.2);
    h.move(0.25, 0.2, FREE);
    const count = h.entries.length;
    h.project = {
      ...h.project,
      elements: h.project.elements.slice(1),
      elementIndex: { b: 0, t: 1 },
    };
    h.move(0.3, 0.2, FREE);
    expect(h.entries).toHaveLength(count);
  });
});

describe("selection by pointer", () => {
  it("selects by marquee, and clears with a click on empty canvas", () => {
    const h = new Harness(card());
    expect(h.down(0.05, 0.05)).toBe(true);
    h.move(0.75, 0.75);
    expect(rounded(h.pointer.view.marquee)).toEqual({ x: 0.05, y: 0.05, width: 0.7, height: 0.7 });
    h.up();
    expect(h.selection).toEqual(["a", "b", "t"]);
    expect(h.pointer.view.marquee).toBeNull();
    h.down(0.95, 0.05);
    h.up();
    expect(h.selection).toEqual([]);
  });

  it("toggles with Shift and starts nothing on empty canvas", () => {
    const h = new Harness(card());
    h.selection = ["a"];
    expect(h.down(0.6, 0.6, { shiftKey: true })).toBe(false);
    expect(h.selection).toEqual(["a", "b"]);
    h.down(0.2, 0.2, { shiftKey: true });
    expect(h.selection).toEqual(["b"]);
    expect(h.down(0.95, 0.05, { shiftKey: true })).toBe(false);
    expect(h.selection).toEqual(["b"]);
    expect(h.pointer.view.marquee).toBeNull();
  });

  it("steps down through a stack with Cmd-click and drags the one it picks", () => {
    const h = new Harness(
      doc([shape("abajo", box(0.2, 0.2, 0.4, 0.4)), shape("arriba", box(0.3, 0.3, 0.2, 0.2))]),
    );
    h.selection = ["arriba"];
    h.down(0.4, 0.4, { metaKey: true });
    expect(h.selection).toEqual(["abajo"]);
    h.move(0.45, 0.4, { metaKey: true });
    h.up();
    expect(h.box("abajo").x).toBeCloseTo(0.25, 9);
    h.down(0.42, 0.4, { ctrlKey: true });
    h.up();
    expect(h.selection).toEqual(["arriba"]);
  });

  it("picks a whole group, enters it on double click, and leaves it on empty canvas", () => {
    const h = new Harness(
      doc([
        shape("a", box(0.1, 0.1, 0.2, 0.2)),
        shape("b", box(0.5, 0.5, 0.2, 0.2)),
        group("g", ["b", "a"], box(0.1, 0.1, 0.6, 0.6)),
      ]),
    );
    h.down(0.2, 0.2);
    expect(h.selection).toEqual(["a", "b"]);
    h.move(0.25, 0.2, FREE);
    h.up();
    expect(h.entries.map((e) => e.mergeKey)).toEqual(["move:a+b"]);
    expect(h.box("g").x).toBeCloseTo(0.15, 9);

    h.pointer.doubleClick({ x: 0.65, y: 0.6 });
    expect(h.pointer.view.entered).toBe("g");
    expect(h.selection).toEqual(["b"]);
    h.down(0.25, 0.2);
    h.up();
    expect(h.selection).toEqual(["a"]);
    h.down(0.95, 0.05);
    h.up();
    expect(h.pointer.view.entered).toBeNull();
  });

  it("asks to edit a text on double click", () => {
    const h = new Harness(card());
    h.pointer.doubleClick({ x: 0.2, y: 0.75 });
    h.pointer.doubleClick({ x: 0.2, y: 0.2 });
    h.pointer.doubleClick({ x: 0.95, y: 0.05 });
    expect(h.texts).toEqual(["t"]);
  });

  it("shows the cursor of what lies under the pointer", () => {
    const h = new Harness(
      doc([shape("a", box(0.1, 0.1, 0.2, 0.2), { rotation: 90 })], [board("ab1")]),
    );
    const cursorAt = (x: number, y: number) => {
      h.move(x, y);
      return h.pointer.view.cursor;
    };
    expect(cursorAt(0.2, 0.2)).toBe("move");
    expect(cursorAt(0.9, 0.9)).toBe("default");
    h.selection = ["a"];
    // Turned 90 degrees, the "e" handle sits below the centre and resizes up and down.
    expect(cursorAt(0.2, 0.3)).toBe("ns-resize");
    expect(cursorAt(0.3, 0.3)).toBe("nwse-resize");
    expect(cursorAt(0.1, 0.3)).toBe("nesw-resize");
    expect(cursorAt(0.2 + 0.144, 0.2)).toBe("grab");
  });
});
