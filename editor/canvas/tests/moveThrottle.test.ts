// Pointer moves held to one per frame, on a hand-driven frame clock, feeding the real pointer
// machine and history: fewer steps, and the gesture still ends exactly where the pointer did.
import type { HistoryState } from "../../history";
import { emptyHistory, recordEdit } from "../../history";
import type { Project } from "../../model";
import { findElement } from "../../model";
import type { FrameScheduler } from "../moveThrottle";
import { MoveThrottle } from "../moveThrottle";
import type { PointerKeys } from "../pointer";
import { CanvasPointer } from "../pointer";
import { box, doc, rounded, shape } from "./fixtures";

const KEYS: PointerKeys = { shiftKey: false, altKey: false, ctrlKey: false, metaKey: false };

class Frames implements FrameScheduler {
  private next = 1;
  readonly waiting = new Map<number, () => void>();
  request(callback: () => void): number {
    this.waiting.set(this.next, callback);
    return this.next++;
  }
  cancel(handle: number): void {
    this.waiting.delete(handle);
  }
  run(): void {
    const due = [...this.waiting.values()];
    this.waiting.clear();
    for (const callback of due) callback();
  }
}

function throttled() {
  const frames = new Frames();
  const applied: number[] = [];
  const throttle = new MoveThrottle((p) => applied.push(p.x), frames);
  const move = (x: number) => throttle.move({ x, y: 0 }, KEYS);
  return { frames, applied, throttle, move };
}

describe("pointer moves held to one per frame", () => {
  it("applies the first move of a frame at once and only the newest of the rest at the next", () => {
    const { frames, applied, move } = throttled();
    move(1);
    move(2);
    move(3);
    expect(applied).toEqual([1]);
    frames.run();
    expect(applied).toEqual([1, 3]);
    // That frame spent its move: the next one waits again.
    move(4);
    expect(applied).toEqual([1, 3]);
    frames.run();
    frames.run();
    expect(applied).toEqual([1, 3, 4]);
    // A quiet frame in between: the next move goes at once, and no frame stays asked for.
    expect(frames.waiting.size).toBe(0);
    move(5);
    expect(applied).toEqual([1, 3, 4, 5]);
  });

  it.each([
    ["flush applies the held move now, once", "flush", [1, 3]],
    ["drop forgets it", "drop", [1]],
  ] as const)("%s", (_, action, expected) => {
    const { frames, applied, throttle, move } = throttled();
    move(1);
    move(2);
    move(3);
    throttle[action]();
    frames.run();
    expect(applied).toEqual(expected);
  });

  it("keeps the keys as they were at the move, not as the event object later reads", () => {
    const seen: PointerKeys[] = [];
    const frames = new Frames();
    const throttle = new MoveThrottle((_, keys) => seen.push(keys), frames);
    const event = { ...KEYS };
    throttle.move({ x: 0, y: 0 }, event);
    throttle.move({ x: 1, y: 0 }, event);
    event.shiftKey = true;
    frames.run();
    expect(seen.map((k) => k.shiftKey)).toEqual([false, false]);
  });

  it("ends a fast drag exactly at the release point, in one history entry", () => {
    let project: Project = doc([shape("a", box(0.1, 0.1, 0.2, 0.2))]);
    let history: HistoryState = emptyHistory();
    let edits = 0;
    const pointer = new CanvasPointer(() => ({
      project,
      artboard: project.artboards[0]!,
      selection: ["a"],
      scale: 500,
      onSelection: () => {},
      onEdit: (op, mergeKey) => {
        edits++;
        const step = recordEdit(project, history, op, {
          mergeKey,
          now: "2026-12-16T10:00:00.000Z",
        });
        project = step.project;
        history = step.history;
      },
    }));
    const frames = new Frames();
    const throttle = new MoveThrottle((p, keys) => pointer.move(p, keys), frames);
    const free = { ...KEYS, ctrlKey: true };
    expect(pointer.press({ x: 0.2, y: 0.2 }, KEYS)).toBe(true);
    // Twelve moves over three frames, the last one held when the button comes up.
    for (let i = 1; i <= 12; i++) {
      throttle.move({ x: 0.2 + i * 0.01, y: 0.2 + i * 0.005 }, free);
      if (i % 4 === 0 && i < 12) frames.run();
    }
    throttle.flush();
    pointer.release();
    expect(edits).toBeLessThan(12);
    expect(rounded(findElement(project, "a")!.box)).toEqual(box(0.22, 0.16, 0.2, 0.2));
    expect(history.entries).toHaveLength(1);
    expect(history.entries[0]!.mergeKey).toBe("move:a");
  });
});
