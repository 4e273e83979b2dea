import type { Animation } from "../model";

/** The editor's time step: paused clock, step buttons and timeline move in multiples of it. */
export const TIME_STEP_MS = 10;

// Loop / cycle is computed in floating point: 2000 / (2000 / 15) is not exactly 15.
const WHOLE_TOLERANCE = 1e-9;

function isWhole(value: number): boolean {
  return Math.abs(value - Math.round(value)) <= WHOLE_TOLERANCE * Math.max(1, Math.abs(value));
}

/** Whether the loop holds the animation's cycle a whole number of times. */
export function cycleFitsLoop(animation: Animation, loopMs: number): boolean {
  if (animation.kind === "none") return true;
  if (!(animation.durationMs > 0)) return false;
  return isWhole(loopMs / animation.durationMs);
}

/** The nearest cycle that fits the loop a whole number of times (not rounded to milliseconds). */
export function suggestCycle(cycleMs: number, loopMs: number): number {
  if (!(cycleMs > 0)) return loopMs;
  const n = Math.max(1, Math.round(loopMs / cycleMs));
  return loopMs / n;
}

/** Frames of an exported animation: never fewer than one. */
export function frameCount(loopMs: number, fps: number): number {
  const n = Math.round((loopMs / 1000) * fps);
  return Number.isFinite(n) && n > 1 ? n : 1;
}

/** Evenly spaced frame instants from 0; the loop's end is not repeated as a frame. */
export function frameTimes(loopMs: number, fps: number): number[] {
  const count = frameCount(loopMs, fps);
  const times = new Array<number>(count);
  for (let i = 0; i < count; i++) times[i] = (i * loopMs) / count;
  return times;
}

/** The time brought into [0, loop); 0 for a loop not above 0 or a time that is not finite. */
export function wrapTime(timeMs: number, loopMs: number): number {
  if (!(loopMs > 0) || !Number.isFinite(timeMs)) return 0;
  const r = timeMs % loopMs;
  const wrapped = r < 0 ? r + loopMs : r;
  // A tiny negative remainder plus the loop can round to the loop itself; -0 becomes 0.
  return wrapped >= loopMs || wrapped === 0 ? 0 : wrapped;
}

/** The nearest 10-ms step (halves up, as Math.round does), wrapped into the loop. */
export function snapTime(timeMs: number, loopMs: number): number {
  return wrapTime(Math.round(timeMs / TIME_STEP_MS) * TIME_STEP_MS, loopMs);
}
