// At most one pending run: arranging a new one replaces the one before.
import type { Scheduler } from "./clock";

export class OneShotTimer {
  private readonly timers: Scheduler;
  private handle: unknown = null;

  constructor(timers: Scheduler) {
    this.timers = timers;
  }

  arrange(delayMs: number, run: () => void): void {
    this.cancel();
    this.handle = this.timers.setTimeout(
      () => {
        this.handle = null;
        run();
      },
      Math.max(0, delayMs),
    );
  }

  cancel(): void {
    if (this.handle !== null) {
      this.timers.clearTimeout(this.handle);
      this.handle = null;
    }
  }
}
