import { snapTime, TIME_STEP_MS, wrapTime } from "./loop";

/** The editor's animation clock as its users see it at one moment. */
export interface PlaybackClock {
  /** The current instant in the loop, in ms. */
  readonly timeMs: number;
  readonly playing: boolean;
  play(): void;
  /** Stops and snaps the instant to the 10-ms step. */
  pause(): void;
  toggle(): void;
  /** Stops at the snapped instant. */
  seek(timeMs: number): void;
  /** Stops and moves n steps of 10 ms, wrapping at both ends. */
  step(n: number): void;
}

/** The display's frame callback and a monotonic millisecond clock; injectable for tests. */
export interface FrameSource {
  now(): number;
  requestFrame(callback: () => void): number;
  cancelFrame(handle: number): void;
}

export const browserFrameSource: FrameSource = {
  now: () => performance.now(),
  requestFrame: (callback) => requestAnimationFrame(callback),
  cancelFrame: (handle) => cancelAnimationFrame(handle),
};

/**
 * Owns the clock's state. While playing and attached it advances on every display frame;
 * listeners hear every change. `state` is a new value after each change and the same value
 * otherwise, so it can serve as an external-store snapshot.
 */
export class PlaybackClockController {
  private time = 0;
  private isPlaying = false;
  private loop: number;
  private startMark = 0;
  private frame: number | null = null;
  private attached = true;
  private listeners: Array<() => void> = [];
  private snapshot: PlaybackClock;

  constructor(
    loopMs: number,
    private readonly frames: FrameSource = browserFrameSource,
  ) {
    this.loop = loopMs;
    this.snapshot = this.makeSnapshot();
  }

  get timeMs(): number {
    return this.time;
  }

  get playing(): boolean {
    return this.isPlaying;
  }

  get loopMs(): number {
    return this.loop;
  }

  get state(): PlaybackClock {
    return this.snapshot;
  }

  readonly play = (): void => {
    if (this.isPlaying) return;
    this.isPlaying = true;
    this.startMark = this.frames.now() - this.time;
    this.requestFrame();
    this.changed();
  };

  readonly pause = (): void => {
    this.stopAt(snapTime(this.time, this.loop));
  };

  readonly toggle = (): void => {
    if (this.isPlaying) this.pause();
    else this.play();
  };

  readonly seek = (timeMs: number): void => {
    this.stopAt(snapTime(timeMs, this.loop));
  };

  readonly step = (n: number): void => {
    this.stopAt(snapTime(snapTime(this.time, this.loop) + n * TIME_STEP_MS, this.loop));
  };

  /** A new loop length wraps the instant into it; a playing clock runs on from there. */
  setLoopDuration(loopMs: number): void {
    if (loopMs === this.loop) return;
    this.loop = loopMs;
    this.time = wrapTime(this.time, loopMs);
    if (this.isPlaying) this.startMark = this.frames.now() - this.time;
    this.changed();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners = [...this.listeners, listener];
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  };

  /** Resumes frame callbacks (if playing) after `detach`. */
  attach(): void {
    this.attached = true;
    this.requestFrame();
  }

  /** Stops frame callbacks without changing the state, e.g. when its view goes away. */
  detach(): void {
    this.attached = false;
    this.cancelFrame();
  }

  private stopAt(timeMs: number): void {
    const unchanged = !this.isPlaying && timeMs === this.time;
    this.isPlaying = false;
    this.cancelFrame();
    this.time = timeMs;
    if (!unchanged) this.changed();
  }

  private readonly onFrame = (): void => {
    this.frame = null;
    if (!this.isPlaying || !this.attached) return;
    this.time = wrapTime(this.frames.now() - this.startMark, this.loop);
    this.requestFrame();
    this.changed();
  };

  private requestFrame(): void {
    if (this.isPlaying && this.attached && this.frame === null) {
      this.frame = this.frames.requestFrame(this.onFrame);
    }
  }

  private cancelFrame(): void {
    if (this.frame !== null) {
      this.frames.cancelFrame(this.frame);
      this.frame = null;
    }
  }

  private makeSnapshot(): PlaybackClock {
    return {
      timeMs: this.time,
      playing: this.isPlaying,
      play: this.play,
      pause: this.pause,
      toggle: this.toggle,
      seek: this.seek,
      step: this.step,
    };
  }

  private changed(): void {
    this.snapshot = this.makeSnapshot();
    for (const listener of this.listeners) listener();
  }
}
