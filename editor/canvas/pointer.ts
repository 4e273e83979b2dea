// The pointer state machine of the canvas view, free of React and the DOM so that a harness
// can feed it presses, moves, releases and keys. Positions arrive in canvas units.
import type { MergeKey } from "../history";
import type { Artboard, Id, Operation, Project } from "../model";
import { findElement } from "../model";
import { moveElementsOp } from "./arrange";
import type { ElementDrag, GroupMove } from "./drag";
import { beginElementDrag, beginGroupMove } from "./drag";
import type { ElementFrame, Point, Rect } from "./geometry";
import { elementFrame, hitTest, hitTestBelow, marqueeSelect, rectFromPoints } from "./geometry";
import { clickSelection, elementDragOp, groupOf } from "./groups";
import type { HandleKind, RotateSide } from "./handles";
import { handleAt } from "./handles";
import { toggleInList } from "./mergeKey";
import type { SnapGuide } from "./snapping";
import type { CanvasCursor } from "./steps";
import {
  HANDLE_HIT_RADIUS,
  ROTATE_HANDLE_DISTANCE,
  SNAP_DISTANCE_PX,
  cursorFor,
  dragModifiers,
  elementDragStep,
  groupMoveStep,
} from "./steps";

/** What the view gives the machine at each event: always the newest props. */
export interface PointerContext {
  readonly project: Project;
  readonly artboard: Artboard;
  readonly selection: readonly Id[];
  /** Displayed height of the canvas in pixels: one canvas unit. */
  readonly scale: number;
  onSelection(ids: readonly Id[]): void;
  onEdit(op: Operation, mergeKey?: MergeKey): unknown;
  onEditText?(id: Id): void;
}

export interface PointerKeys {
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

/** What the overlay and the cursor show; replaced, never changed, at every change. */
export interface PointerView {
  readonly guides: readonly SnapGuide[];
  readonly marquee: Rect | null;
  readonly dragging: boolean;
  readonly cursor: CanvasCursor;
  readonly entered: Id | null;
}

type Gesture =
  | { readonly kind: "idle" }
  | { readonly kind: "marquee"; readonly start: Point }
  | { readonly kind: "element"; readonly drag: ElementDrag; mergeKey: MergeKey | null }
  | { readonly kind: "group"; readonly move: GroupMove; mergeKey: MergeKey | null };

const IDLE: Gesture = { kind: "idle" };
const NO_GUIDES: readonly SnapGuide[] = Object.freeze([]);

/** The rotate handle goes below the frame when the frame's top is within 30 px of the canvas's. */
export function rotateSideFor(frame: { readonly rect: Rect } | null, scale: number): RotateSide {
  return frame !== null && frame.rect.y * scale < ROTATE_HANDLE_DISTANCE + 8 ? "below" : "above";
}

/** The frame of the single selected element, when exactly one is selected and present. */
export function singleFrame(
  project: Project,
  artboard: Artboard,
  selection: readonly Id[],
): ElementFrame | null {
  return selection.length === 1 ? elementFrame(project, artboard, selection[0]!) : null;
}

function sameGuides(a: readonly SnapGuide[], b: readonly SnapGuide[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  return a.every((g, i) => {
    const h = b[i]!;
    return g.axis === h.axis && g.position === h.position && g.start === h.start && g.end === h.end;
  });
}

export class CanvasPointer {
  private gesture: Gesture = IDLE;
  private current: PointerView = {
    guides: NO_GUIDES,
    marquee: null,
    dragging: false,
    cursor: "default",
    entered: null,
  };
  private readonly listeners = new Set<() => void>();

  constructor(private readonly context: () => PointerContext) {}

  get view(): PointerView {
    return this.current;
  }

  /** Whether a press began a gesture that holds the pointer until the release. */
  get active(): boolean {
    return this.gesture.kind !== "idle";
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<PointerView>): void {
    if (this.set(patch)) this.notify();
  }

  /** Answers whether the view changed. */
  private set(patch: Partial<PointerView>): boolean {
    // Each step builds its guides afresh; the same lines again are no change for the overlay.
    if (patch.guides !== undefined && sameGuides(patch.guides, this.current.guides)) {
      patch = { ...patch, guides: this.current.guides };
    }
    const next = { ...this.current, ...patch };
    const keys = Object.keys(patch) as (keyof PointerView)[];
    if (keys.every((k) => next[k] === this.current[k])) return false;
    this.current = next;
    return true;
  }

  private notify(): void {
    for (const listener of this.listeners) listener();
  }

  /**
   * A drag step: its guides and the edit. An edit that lands later redraws the view with the
   * newest document, and the view read then already holds the step's guides; telling the view
   * only once the edit has landed keeps a step to one redraw, not one for the guides and one
   * for the document.
   */
  private step(patch: Partial<PointerView>, ctx: PointerContext, op: Operation, key: MergeKey) {
    const changed = this.set(patch);
    const edited = ctx.onEdit(op, key);
    if (!changed) return;
    if (edited instanceof Promise) {
      const tell = () => this.notify();
      void edited.then(tell, tell);
    } else this.notify();
  }

  /**
   * The handle of the single selected element under the point. Locked and hidden elements keep
   * theirs: selected from the layers panel, the handles are the only way to size them.
   */
  private handleUnder(ctx: PointerContext, p: Point): HandleKind | null {
    if (ctx.scale <= 0) return null;
    const frame = singleFrame(ctx.project, ctx.artboard, ctx.selection);
    if (frame === null) return null;
    return handleAt(
      frame.rect,
      frame.rotation,
      p,
      HANDLE_HIT_RADIUS / ctx.scale,
      ROTATE_HANDLE_DISTANCE / ctx.scale,
      rotateSideFor(frame, ctx.scale),
    );
  }

  /** Answers whether the pointer should be captured. */
  press(p: Point, keys: PointerKeys): boolean {
    const ctx = this.context();
    if (ctx.scale <= 0 || this.gesture.kind !== "idle") return false;
    const { project, artboard, selection } = ctx;
    const handle = this.handleUnder(ctx, p);
    if (handle !== null) {
      const drag = beginElementDrag(project, artboard, selection[0]!, handle, p);
      if (drag === null) return false;
      this.gesture = { kind: "element", drag, mergeKey: null };
      return true;
    }
    const single = selection.length === 1 ? selection[0]! : null;
    const target =
      keys.ctrlKey || keys.metaKey
        ? hitTestBelow(project, artboard, p, single)
        : hitTest(project, artboard, p);
    if (keys.shiftKey) {
      if (target !== null) ctx.onSelection(toggleInList(selection, target));
      return false;
    }
    if (target === null) {
      this.gesture = { kind: "marquee", start: p };
      this.update({ entered: null, marquee: { x: p.x, y: p.y, width: 0, height: 0 } });
      return true;
    }
    if (selection.length >= 2 && selection.includes(target)) {
      return this.beginMove(project, artboard, selection, p);
    }
    const ids = clickSelection(project, target, this.current.entered);
    if (ids.length > 1) {
      ctx.onSelection(ids);
      return this.beginMove(project, artboard, ids, p);
    }
    if (target !== single) ctx.onSelection([target]);
    const drag = beginElementDrag(project, artboard, target, "move", p);
    if (drag === null) return false;
    this.gesture = { kind: "element", drag, mergeKey: null };
    return true;
  }

  private beginMove(project: Project, artboard: Artboard, ids: readonly Id[], p: Point): boolean {
    const move = beginGroupMove(project, artboard, ids, p);
    if (move === null) return false;
    this.gesture = { kind: "group", move, mergeKey: null };
    return true;
  }

  move(p: Point, keys: PointerKeys): void {
    const ctx = this.context();
    if (ctx.scale <= 0) return;
    const gesture = this.gesture;
    const threshold = SNAP_DISTANCE_PX / ctx.scale;
    switch (gesture.kind) {
      case "marquee":
        this.update({ marquee: rectFromPoints(gesture.start, p) });
        return;
      case "group": {
        const step = groupMoveStep(
          ctx.project,
          ctx.artboard,
          gesture.move,
          p,
          dragModifiers(keys),
          threshold,
        );
        if (step.op === null) return;
        gesture.move.moved = true;
        gesture.mergeKey = step.mergeKey;
        this.step({ dragging: true, guides: step.guides }, ctx, step.op, step.mergeKey);
        return;
      }
      case "element": {
        const step = elementDragStep(
          ctx.project,
          ctx.artboard,
          gesture.drag,
          p,
          dragModifiers(keys),
          threshold,
        );
        if (step.op === null) return;
        gesture.drag.moved = true;
        gesture.mergeKey = step.mergeKey;
        this.step({ dragging: true, guides: step.guides }, ctx, step.op, step.mergeKey);
        return;
      }
      case "idle": {
        const handle = this.handleUnder(ctx, p);
        const frame = singleFrame(ctx.project, ctx.artboard, ctx.selection);
        const hit = handle === null ? hitTest(ctx.project, ctx.artboard, p) : null;
        this.update({ cursor: cursorFor(handle, frame?.rotation ?? 0, hit) });
      }
    }
  }

  /** Release and pointer cancel alike: nothing is submitted, the last step holds the state. */
  release(): void {
    const ctx = this.context();
    const gesture = this.gesture;
    this.gesture = IDLE;
    if (gesture.kind === "marquee") {
      const rect = this.current.marquee;
      this.update({ marquee: null });
      ctx.onSelection(rect === null ? [] : marqueeSelect(ctx.project, ctx.artboard, rect));
      return;
    }
    if (gesture.kind !== "idle") this.update({ guides: NO_GUIDES, dragging: false });
  }

  /**
   * Escape during a gesture: a drag puts everything back where it started, with the drag's own
   * merge key so the history keeps one entry; a marquee ends without changing the selection.
   * Answers whether there was a gesture to cancel.
   */
  cancel(): boolean {
    const ctx = this.context();
    const gesture = this.gesture;
    if (gesture.kind === "idle") return false;
    this.gesture = IDLE;
    if (gesture.kind === "element" && gesture.mergeKey !== null) {
      const { drag } = gesture;
      const element = findElement(ctx.project, drag.id);
      if (element !== undefined) {
        const op = elementDragOp(
          ctx.project,
          ctx.artboard,
          element,
          drag.kind,
          drag.start.rect,
          drag.start.rotation,
        );
        ctx.onEdit(op, gesture.mergeKey);
      }
    }
    if (gesture.kind === "group" && gesture.mergeKey !== null) {
      const op = moveElementsOp(ctx.project, ctx.artboard, gesture.move, { x: 0, y: 0 });
      if (op !== null) ctx.onEdit(op, gesture.mergeKey);
    }
    this.update({ guides: NO_GUIDES, dragging: false, marquee: null });
    return true;
  }

  doubleClick(p: Point): void {
    const ctx = this.context();
    if (ctx.scale <= 0) return;
    const target = hitTest(ctx.project, ctx.artboard, p);
    if (target === null) return;
    const group = groupOf(ctx.project, target);
    if (group !== null && group.id !== this.current.entered) {
      this.update({ entered: group.id });
      ctx.onSelection([target]);
      return;
    }
    if (findElement(ctx.project, target)?.type === "text") ctx.onEditText?.(target);
  }
}
