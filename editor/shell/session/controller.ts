// The one owner of what the user is doing: the controller's state, and the observation that
// hands screens a new api after every change.
import type { ProjectPacker, Scheduler } from "../../history";
import { packProjectAsync, type PlatformHost } from "../../project";
import {
  bindActions,
  bindDriveActions,
  buildApi,
  type DriveActions,
  type SessionActions,
} from "./apiMembers";
import type { EditingHelpers, ExportHelpers, ImportHelpers } from "./deps";
import type { CloudServices, ExportRequest, SyncNotice, SyncStatus } from "./ports";
import { ControllerState } from "./state";
import type { DriveSessionApi, SessionApi } from "./types";

/** How long an offline status lasts before its notice turns into the persistent warning. */
const LONG_OFFLINE_MS = 60_000;

export interface SessionControllerOptions {
  host: PlatformHost<ExportRequest>;
  appVersion: string;
  editing: EditingHelpers;
  importing: ImportHelpers;
  exporting: ExportHelpers;
  cloud?: CloudServices;
  packProject?: ProjectPacker;
  /** Timers of the thumbnail refresh and of the sessions' deferred writes. */
  timers?: Scheduler;
  now?: () => Date;
}

const systemTimers: Scheduler = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export class SessionController {
  private readonly c: ControllerState;
  private readonly listeners = new Set<() => void>();
  private snapshot: SessionApi | null = null;
  /** The last api handed out, kept across changes. */
  private handedOut: SessionApi | null = null;
  /** Rebuilds the api when an offline status's notice turns into the long one. */
  private noticeTimer: unknown = null;
  private readonly actions: SessionActions;
  private readonly driveActions: DriveActions;

  constructor(options: SessionControllerOptions) {
    this.c = new ControllerState({
      host: options.host,
      appVersion: options.appVersion,
      editing: options.editing,
      importing: options.importing,
      exporting: options.exporting,
      cloud: options.cloud,
      pack: options.packProject ?? ((bundle) => packProjectAsync(bundle)),
      timers: options.timers ?? systemTimers,
      now: options.now ?? (() => new Date()),
      changed: () => this.changed(),
    });
    this.actions = bindActions(this.c);
    this.driveActions = bindDriveActions(this.c);
    void this.start();
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /**
   * The current api; a new object after every change. Its `drive` part stays the same object
   * while nothing it shows changes, so what draws only that (the badge, the banner) does not
   * draw again at every edit.
   */
  get api(): SessionApi {
    if (this.snapshot === null) {
      const next = buildApi(this.c, this.actions, this.driveActions);
      const previous = this.handedOut?.drive;
      this.snapshot =
        previous && sameDrive(previous, next.drive) ? { ...next, drive: previous } : next;
      this.handedOut = this.snapshot;
    }
    return this.snapshot;
  }

  /** Stops the upload binding and the thumbnail timer; nothing is reported afterwards. */
  dispose(): void {
    this.c.disposed = true;
    this.c.binding.drop();
    this.c.thumbnail.cancel();
    this.watchNotice();
    this.listeners.clear();
  }

  private changed(): void {
    this.snapshot = null;
    this.watchNotice();
    if (this.c.disposed) return;
    for (const listener of [...this.listeners]) listener();
  }

  /**
   * The notice depends on the time as well: a status that stays offline turns into the long
   * warning a minute after its first failure, with no new status to announce it.
   */
  private watchNotice(): void {
    const { timers, binding, now, disposed } = this.c;
    if (this.noticeTimer !== null) timers.clearTimeout(this.noticeTimer);
    this.noticeTimer = null;
    const status = binding.status;
    if (disposed || status?.kind !== "offline") return;
    const wait = status.since + LONG_OFFLINE_MS - now().getTime();
    if (wait <= 0) return;
    this.noticeTimer = timers.setTimeout(() => {
      this.noticeTimer = null;
      this.changed();
    }, wait);
  }

  /** Restores the stored account and loads the recents, each in the background. */
  private async start(): Promise<void> {
    const c = this.c;
    const drive = c.host.drive;
    const ended = () => c.disposed;
    const restore = drive
      ? drive.restore().then(
          (account) => {
            if (account == null || ended()) return;
            c.account.keep(account);
            void c.binding.bindRestored().catch(() => undefined);
          },
          () => undefined, // a failed restore leaves the user signed out
        )
      : Promise.resolve();
    await Promise.all([restore, c.recents.load(ended)]);
  }
}

function sameDrive(a: DriveSessionApi, b: DriveSessionApi): boolean {
  return (
    a.available === b.available &&
    a.signedIn === b.signedIn &&
    a.cuenta === b.cuenta &&
    sameFields(a.status, b.status) &&
    sameFields(a.notice, b.notice)
  );
}

/** Statuses and notices are flat records, made anew at each report of the same state. */
function sameFields(a: SyncStatus | SyncNotice | null, b: SyncStatus | SyncNotice | null): boolean {
  if (a === b) return true;
  if (a === null || b === null) return false;
  const ra = a as unknown as Record<string, unknown>;
  const rb = b as unknown as Record<string, unknown>;
  const keys = Object.keys(rb);
  return Object.keys(ra).length === keys.length && keys.every((k) => Object.is(ra[k], rb[k]));
}
