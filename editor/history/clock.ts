// Time and timers reach the session from outside, so tests can run it on a fake clock.
import type { IsoTime } from "../model";

/** Returns the current time. */
export type Clock = () => IsoTime;

/** A setTimeout-like scheduler. */
export interface Scheduler {
  setTimeout(run: () => void, delayMs: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const systemClock: Clock = () => new Date().toISOString();

export const systemScheduler: Scheduler = {
  setTimeout: (run, delayMs) => globalThis.setTimeout(run, delayMs),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};
