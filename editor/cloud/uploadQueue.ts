// The background upload of one project: a debounced queue with exponential back-off and the
// sync status that the screens show.
import type { DriveFile } from "./driveTypes";
import { AuthRequiredError, DriveConflictError, DriveError, DriveOfflineError } from "./errors";

export type SyncStatus =
  | { kind: "synced"; at: number }
  | { kind: "pending" }
  | { kind: "uploading" }
  | { kind: "offline"; since: number; attempts: number }
  | { kind: "conflict"; error: DriveConflictError }
  | { kind: "auth" }
  | { kind: "local"; reason: string };

export type SyncStatusKind = SyncStatus["kind"];

export const DEBOUNCE_MS = 2000;
export const MAX_BACKOFF_MS = 60_000;

export interface QueueTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface UploadQueueOptions {
  snapshot(): Promise<Uint8Array>;
  push(bytes: Uint8Array): Promise<DriveFile>;
  onUploaded?(file: DriveFile): void;
  onStatus?(status: SyncStatus): void;
  debounceMs?: number;
  maxBackoffMs?: number;
  now?: () => number;
  timers?: QueueTimers;
}

const systemTimers: QueueTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function isRetryable(error: unknown): boolean {
  if (error instanceof DriveOfflineError) return true;
  if (!(error instanceof DriveError)) return false;
  if (error.status >= 500 || error.status === 429) return true;
  return (
    error.status === 403 &&
    (error.reason === "userRateLimitExceeded" || error.reason === "rateLimitExceeded")
  );
}

export function backoffDelay(attempts: number, maximum = MAX_BACKOFF_MS): number {
  return Math.min(maximum, 1000 * 2 ** Math.max(0, attempts - 1));
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class UploadQueue {
  readonly options: UploadQueueOptions;
  status: SyncStatus = { kind: "synced", at: 0 };
  dirty = false;
  running = false;
  attempts = 0;
  offlineSince: number | null = null;
  timer: unknown = null;
  stopped = false;
  private readonly timers: QueueTimers;
  private readonly debounceMs: number;
  private readonly maxBackoffMs: number;
  /** Settles when the upload under way ends. */
  private runEnded: Promise<void> | null = null;

  constructor(options: UploadQueueOptions) {
    this.options = options;
    this.timers = options.timers ?? systemTimers;
    this.debounceMs = options.debounceMs ?? DEBOUNCE_MS;
    this.maxBackoffMs = options.maxBackoffMs ?? MAX_BACKOFF_MS;
  }

  get current(): SyncStatus {
    return this.status;
  }

  get hasPendingWork(): boolean {
    return this.dirty || this.running;
  }

  get now(): number {
    return this.options.now ? this.options.now() : Date.now();
  }

  setStatus(status: SyncStatus): void {
    this.status = status;
    this.options.onStatus?.(status);
  }

  scheduleRun(ms: number): void {
    if (this.stopped) return;
    this.clearTimer();
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      void this.run();
    }, ms);
  }

  clearTimer(): void {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }

  markDirty(): void {
    if (this.stopped) return;
    this.dirty = true;
    const kind = this.status.kind;
    if (kind === "synced" || kind === "pending" || kind === "auth") {
      this.setStatus({ kind: "pending" });
    }
    if (!this.running) this.scheduleRun(this.debounceMs);
  }

  async flush(): Promise<void> {
    this.clearTimer();
    while (this.runEnded) await this.runEnded;
    while (this.dirty && !this.stopped) {
      this.clearTimer();
      await this.run();
      if (this.dirty) return;
    }
  }

  resume(): void {
    this.attempts = 0;
    this.offlineSince = null;
    this.markDirty();
  }

  degradeToLocal(reason: string): void {
    this.clearTimer();
    this.dirty = false;
    this.setStatus({ kind: "local", reason });
  }

  stop(): void {
    this.stopped = true;
    this.clearTimer();
  }

  run(): Promise<void> {
    if (this.running || this.stopped || !this.dirty) return this.runEnded ?? Promise.resolve();
    const ended = this.upload().finally(() => {
      if (this.runEnded === ended) this.runEnded = null;
    });
    this.runEnded = ended;
    return ended;
  }

  private async upload(): Promise<void> {
    this.running = true;
    this.dirty = false;
    this.setStatus({ kind: "uploading" });
    try {
      const bytes = await this.options.snapshot();
      const file = await this.options.push(bytes);
      this.attempts = 0;
      this.offlineSince = null;
      this.options.onUploaded?.(file);
      this.setStatus(this.dirty ? { kind: "pending" } : { kind: "synced", at: this.now });
    } catch (error) {
      this.dirty = true;
      this.handleFailure(error);
    }
    this.running = false;
    if (this.dirty && this.status.kind === "pending") this.scheduleRun(this.debounceMs);
  }

  handleFailure(error: unknown): void {
    if (error instanceof DriveConflictError) {
      this.clearTimer();
      this.setStatus({ kind: "conflict", error });
    } else if (error instanceof AuthRequiredError) {
      this.clearTimer();
      this.setStatus({ kind: "auth" });
    } else if (isRetryable(error)) {
      this.attempts += 1;
      this.offlineSince ??= this.now;
      this.setStatus({ kind: "offline", since: this.offlineSince, attempts: this.attempts });
      this.scheduleRun(backoffDelay(this.attempts, this.maxBackoffMs));
    } else {
      this.degradeToLocal(messageOf(error));
    }
  }
}
