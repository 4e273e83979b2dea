// The thumbnail is drawn again after a quiet period of editing, and the recent recorded with it.
import type { ProjectSession, Scheduler } from "../../history";
import type { PlatformHost } from "../../project";

export const THUMBNAIL_DELAY_MS = 4000;

export interface ThumbnailContext {
  readonly timers: Scheduler;
  readonly host: Pick<PlatformHost, "updateThumbnail">;
  /** The open session; null when there is none or the controller has ended. */
  current(): ProjectSession | null;
  isCurrent(session: ProjectSession): boolean;
  recordRecent(session: ProjectSession): Promise<void>;
}

export class ThumbnailTimer {
  private handle: unknown = null;

  constructor(private readonly context: ThumbnailContext) {}

  cancel(): void {
    if (this.handle !== null) this.context.timers.clearTimeout(this.handle);
    this.handle = null;
  }

  restart(): void {
    this.cancel();
    this.handle = this.context.timers.setTimeout(() => {
      this.handle = null;
      void this.refresh();
    }, THUMBNAIL_DELAY_MS);
  }

  private async refresh(): Promise<void> {
    const { host, current, isCurrent, recordRecent } = this.context;
    const session = current();
    if (!session) return;
    try {
      await host.updateThumbnail(session);
      if (isCurrent(session)) await recordRecent(session);
    } catch {
      // The next quiet period tries again.
    }
  }
}
