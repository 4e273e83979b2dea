// The controller's state: the open session and its store, the document state screens read,
// the selection, the error slot and the parts that hold the rest; and the moves between them.
import type {
  ProjectSession,
  ProjectPacker,
  Scheduler,
  SessionOptions,
  WorkspaceStore,
} from "../../history";
import {
  findArtboard,
  primaryArtboard,
  type Artboard,
  type Id,
  type Operation,
  type Project,
} from "../../model";
import { workspaceCheck, type PlatformHost } from "../../project";
import { errorToMessage, savingFailedMessage, type UserMessage } from "../messages/errors";
import { SignedInAccount } from "./account";
import type { CoverStyle, EditingHelpers, ExportHelpers, ImportHelpers } from "./deps";
import { DriveBinding } from "./driveBinding";
import { EditChain } from "./editChain";
import { GuardedStore } from "./guardedStore";
import { ImageIntake } from "./images";
import type { CloudServices, ExportRequest } from "./ports";
import { RecentList } from "./recents";
import { ThumbnailTimer } from "./thumbnailTimer";
import type { SessionState } from "./types";

export const INITIAL_SESSION_STATE: SessionState = Object.freeze({
  project: null,
  canUndo: false,
  canRedo: false,
  busy: false,
  error: null,
  savePoints: [],
  historyEntries: [],
  dirtySinceSave: false,
});

export const NO_SELECTION: readonly Id[] = Object.freeze([]);

/** What the state is made with: the controller's options, defaults filled in. */
export interface StateDependencies {
  readonly host: PlatformHost<ExportRequest>;
  readonly appVersion: string;
  readonly editing: EditingHelpers;
  readonly importing: ImportHelpers;
  readonly exporting: ExportHelpers;
  readonly cloud: CloudServices | undefined;
  readonly pack: ProjectPacker;
  readonly timers: Scheduler;
  readonly now: () => Date;
  /** Called after every change of what the api shows. */
  readonly changed: () => void;
}

/** Whether `b` shows what `a` does: the same values, the same save points. */
function sameSessionState(a: SessionState, b: SessionState): boolean {
  return (
    a.project === b.project &&
    a.canUndo === b.canUndo &&
    a.canRedo === b.canRedo &&
    a.busy === b.busy &&
    a.error === b.error &&
    a.historyEntries === b.historyEntries &&
    a.dirtySinceSave === b.dirtySinceSave &&
    a.savePoints.length === b.savePoints.length &&
    a.savePoints.every((point, i) => point === b.savePoints[i])
  );
}

/** A session made for opening, with the guard over its store. */
export interface OpenedSession {
  session: ProjectSession;
  guard: GuardedStore;
}

export class ControllerState {
  readonly host: PlatformHost<ExportRequest>;
  readonly appVersion: string;
  readonly editing: EditingHelpers;
  readonly importing: ImportHelpers;
  readonly exporting: ExportHelpers;
  readonly cloud: CloudServices | undefined;
  readonly pack: ProjectPacker;
  readonly timers: Scheduler;
  readonly now: () => Date;
  readonly changed: () => void;

  readonly chain = new EditChain();
  readonly thumbnail: ThumbnailTimer;
  readonly recents: RecentList;
  readonly account: SignedInAccount;
  readonly binding: DriveBinding;
  readonly images: ImageIntake;

  session: ProjectSession | null = null;
  /** The part of the api replaced as a whole at each refresh. */
  state: SessionState = INITIAL_SESSION_STATE;
  revision = 0;
  selection: readonly Id[] = NO_SELECTION;
  chosenArtboard: Id | null = null;
  disposed = false;
  /** The style of the last cover imported, for templates applied later. */
  coverStyle: CoverStyle | null = null;
  private guard: GuardedStore | null = null;
  /** The message of background writes failing, kept until a write succeeds. */
  private savingFailed: UserMessage | null = null;
  /** The store failure behind `savingFailed`. */
  private storeFailure: unknown = null;
  /** Actions under the busy flag that have not ended. */
  private running = 0;

  constructor(dependencies: StateDependencies) {
    this.host = dependencies.host;
    this.appVersion = dependencies.appVersion;
    this.editing = dependencies.editing;
    this.importing = dependencies.importing;
    this.exporting = dependencies.exporting;
    this.cloud = dependencies.cloud;
    this.pack = dependencies.pack;
    this.timers = dependencies.timers;
    this.now = dependencies.now;
    this.changed = dependencies.changed;
    const current = (): ProjectSession | null => (this.disposed ? null : this.session);
    const ended = (): boolean => this.disposed;
    const isCurrent = (session: ProjectSession): boolean => this.isCurrent(session);
    this.recents = new RecentList({ host: this.host, now: this.now, changed: this.changed });
    this.thumbnail = new ThumbnailTimer({
      timers: this.timers,
      host: this.host,
      current,
      isCurrent,
      recordRecent: (session) => this.recents.record(session),
    });
    this.account = new SignedInAccount({
      host: this.host,
      cloud: this.cloud,
      ended,
      changed: this.changed,
    });
    this.binding = new DriveBinding({
      host: this.host,
      cloud: this.cloud,
      account: this.account,
      current: () => this.session,
      isCurrent,
      ended,
      changed: this.changed,
    });
    this.images = new ImageIntake(this.host);
  }

  activeArtboardOf(project: Project): Artboard {
    const chosen = this.chosenArtboard ? findArtboard(project, this.chosenArtboard) : undefined;
    return chosen ?? primaryArtboard(project);
  }

  setState(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    this.changed();
  }

  /**
   * Shows the session as it now is, busy while any action is under way. The error slot goes back
   * to the saving failure, if any, unless an error other than `shownBefore` came up meanwhile:
   * the failure of another action that overlapped this one stays until the next action.
   */
  refresh(shownBefore?: UserMessage | null, onlyIfChanged = false): void {
    const session = this.session;
    const busy = this.running > 0;
    const error =
      shownBefore !== undefined && this.state.error !== null && this.state.error !== shownBefore
        ? this.state.error
        : this.savingFailed;
    const before = this.state.project;
    if (!session) {
      this.state = { ...INITIAL_SESSION_STATE, busy };
    } else {
      const next: SessionState = {
        project: session.project,
        canUndo: session.canUndo,
        canRedo: session.canRedo,
        busy,
        error,
        savePoints: [...session.savePoints],
        historyEntries: session.history.entries,
        dirtySinceSave: session.dirtySinceSave,
      };
      // Drawing the editor again for nothing costs a frame's worth in the web view.
      if (onlyIfChanged && sameSessionState(this.state, next)) return;
      this.state = next;
      this.revision += 1;
    }
    if (this.state.project !== before) {
      const pruned = this.editing.pruneSelection(this.state.project, this.selection);
      if (pruned !== this.selection) this.selection = pruned.length ? pruned : NO_SELECTION;
    }
    this.changed();
  }

  /** The ids that the document holds, in their order. */
  existing(ids: readonly Id[]): readonly Id[] {
    const kept = this.editing.pruneSelection(this.state.project, ids);
    return kept.length ? kept : NO_SELECTION;
  }

  /** A failed workspace write says that changes are not being saved. */
  messageFor(error: unknown): UserMessage {
    if (this.savingFailed && error === this.storeFailure) return this.savingFailed;
    return errorToMessage(error);
  }

  /**
   * Runs an action under the busy flag, which stays up until the last of the actions that
   * overlap ends; its failure goes to the error slot, never further.
   */
  async busy<T>(run: () => Promise<T>, fallback: T): Promise<T> {
    this.running += 1;
    this.setState({ busy: true, error: null });
    try {
      let result: T;
      try {
        result = await run();
      } finally {
        // Once, however the action ends: a failure in showing its end comes below too.
        this.running -= 1;
      }
      this.refresh(null);
      return result;
    } catch (error) {
      // A failure mid-way may have changed the document already; show it as it is.
      if (this.session) this.refresh();
      this.setState({ busy: this.running > 0, error: this.messageFor(error) });
      return fallback;
    }
  }

  isCurrent(session: ProjectSession): boolean {
    return !this.disposed && this.session === session;
  }

  /** After an edit of the open session: the upload is marked and the thumbnail waits again. */
  afterEdit(session: ProjectSession, thumbnail = true): void {
    if (!this.isCurrent(session)) return;
    this.binding.markDirty();
    if (thumbnail) this.thumbnail.restart();
  }

  /** A chain member: queues the edit, reports its failure in the error slot. */
  chained(
    build: (project: Project) => Operation | null,
    mergeKey?: string | null,
    then?: () => void,
  ): Promise<void> {
    const session = this.session;
    if (!session) return Promise.resolve();
    const shown = this.state.error;
    // The edit shows as soon as the document holds it; the write only changes what the
    // history and the save state say, shown again once it ends.
    let early = false;
    const taken = () => {
      if (!this.isCurrent(session)) return;
      this.refresh(shown);
      // Only once shown: a screen that failed on it is shown the edit again after the write.
      early = true;
      then?.();
    };
    return this.chain.apply(session, build, mergeKey, taken).then(
      (applied) => {
        if (!applied || !this.isCurrent(session)) return;
        this.refresh(shown, early);
        this.afterEdit(session);
        if (!early) then?.();
      },
      (error: unknown) => {
        if (!this.isCurrent(session)) return;
        this.refresh();
        this.setState({ error: this.messageFor(error) });
      },
    );
  }

  sessionOptions(store: WorkspaceStore): SessionOptions {
    return {
      store,
      appVersion: this.appVersion,
      packProject: this.pack,
      checkWorkspace: workspaceCheck,
      timers: this.timers,
      now: () => this.now().toISOString(),
    };
  }

  /** The project's store, whose failures and recovery show in the error slot while it is open. */
  async guardedStore(projectId: string): Promise<GuardedStore> {
    const inner = await this.host.storeFor(projectId);
    const guard: GuardedStore = new GuardedStore(inner, {
      failed: (error) => {
        if (this.guard !== guard || this.disposed) return;
        this.savingFailed = savingFailedMessage(error);
        this.storeFailure = error;
        this.setState({ error: this.savingFailed });
      },
      succeeded: () => {
        if (this.guard !== guard || this.savingFailed === null) return;
        const shown = this.state.error === this.savingFailed;
        this.savingFailed = null;
        if (shown) this.setState({ error: null });
      },
    });
    return guard;
  }

  /** Closes the open session's store for good; nothing of it is written afterwards. */
  retire(): void {
    this.binding.drop();
    this.guard?.close();
    this.session = null;
    this.guard = null;
    this.savingFailed = null;
    this.thumbnail.cancel();
  }

  /** Makes the session the open one, without images, recents or a binding. */
  makeOpen(opened: OpenedSession): void {
    this.retire();
    this.session = opened.session;
    this.guard = opened.guard;
    this.chosenArtboard = null;
    this.refresh();
  }
}
