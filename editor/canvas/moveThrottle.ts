// Pointer moves come faster than frames on some systems, and each one applied re-renders the
// editor. This lets through at most one per animation frame: the first of a frame at once (no
// added delay), the newest of the rest at the next frame. A release flushes the held one first,
// so a gesture always ends exactly where the pointer left it.
import type { Point } from "./geometry";
import type { PointerKeys } from "./pointer";

export interface FrameScheduler {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

const BROWSER_FRAMES: FrameScheduler = {
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

export class MoveThrottle {
  private held: { readonly p: Point; readonly keys: PointerKeys } | null = null;
  private usedFrame = false;
  private frame: number | null = null;

  constructor(
    private readonly apply: (p: Point, keys: PointerKeys) => void,
    private readonly frames: FrameScheduler = BROWSER_FRAMES,
  ) {}

  move(p: Point, keys: PointerKeys): void {
    // The event may be reused by the caller: keep only what the step reads.
    const copy = {
      shiftKey: keys.shiftKey,
      altKey: keys.altKey,
      ctrlKey: keys.ctrlKey,
      metaKey: keys.metaKey,
    };
    if (this.usedFrame) this.held = { p, keys: copy };
    else {
      this.usedFrame = true;
      this.apply(p, copy);
    }
    this.schedule();
  }

  /** Applies the held move now, if any. */
  flush(): void {
    const held = this.held;
    this.held = null;
    if (held !== null) this.apply(held.p, held.keys);
  }

  /** Forgets the held move and the pending frame. */
  drop(): void {
    this.held = null;
    this.usedFrame = false;
    if (this.frame !== null) this.frames.cancel(this.frame);
    this.frame = null;
  }

  private schedule(): void {
    this.frame ??= this.frames.request(this.tick);
  }

  private readonly tick = (): void => {
    this.frame = null;
    this.usedFrame = false;
    const held = this.held;
    if (held === null) return;
    this.held = null;
    this.usedFrame = true;
    this.apply(held.p, held.keys);
    this.schedule();
  };
}
