// The one owner of what the user is doing: the open project session, the selection, the
// edit chain, the busy flag and the single error slot.
import {
  ProjectSession,
  type PreviewImage,
  type ProjectPacker,
  type SavePoint,
  type Scheduler,
  type SessionOptions,
  type WorkspaceStore,
} from "../../history";
import {
  DEFAULT_IMAGE_EFFECTS,
  UNTITLED_NAME,
  applyOperation,
  aspectOf,
  createProject,
  findArtboard,
  newId,
  pickProjectFields,
  presetTitle,
  primaryArtboard,
  uniqueName,
  type Artboard,
  type Asset,
  type AspectPreset,
  type Id,
  type Operation,
  type Project,
  type ProjectLocation,
} from "../../model";
import {
  buildInventory,
  dropRecent,
  packProject,
  pushRecent,
  readWorkspaceSummary,
  recentLocationOf,
  unlinkDriveRecents,
  unpackProject,
  workspaceCheck,
  type DecodedImage,
  type ExportProgressLike,
  type ExportResult,
  type InventoryEntry,
  type PlatformHost,
  type RecentEntry,
  type WorkspaceSummary,
} from "../../project";
import { errorToMessage, savingFailedMessage, type UserMessage } from "../messages/errors";
import type { CoverStyle, EditingHelpers, ExportHelpers, ImportHelpers } from "./deps";
import { GuardedStore } from "./guardedStore";
import {
  defaultSavePointLabel,
  fileNameOf,
  imageNameFromPath,
  mimeTypeForPath,
  presetOptions,
  styleFromBackground,
} from "./helpers";
import type {
  CloudServices,
  ConflictChoice,
  DriveAccountInfo,
  DriveFileMemoryLike,
  DriveListItem,
  ExportRequest,
  SearchResult,
  SyncStatus,
  UploadBinding,
} from "./ports";
import type { CopySelection, DriveSessionApi, DropPoint, SessionApi, SessionState } from "./types";

export const THUMBNAIL_DELAY_MS = 4000;
export const NOT_SIGNED_IN_REASON = "no has iniciado sesión en Google";
export const DRIVE_FILE_DELETED_REASON = "lo has borrado de Drive";
export const UNDECODABLE_IMAGE = "Esa imagen no se pudo decodificar";
/** How long an offline status lasts before its notice turns into the persistent warning. */
const LONG_OFFLINE_MS = 60_000;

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

const NO_SELECTION: readonly Id[] = Object.freeze([]);

const systemTimers: Scheduler = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const localLocation = (path: string): ProjectLocation => ({
  kind: "local",
  path,
  reason: NOT_SIGNED_IN_REASON,
});

const isUploading = (status: SyncStatus | null | undefined): boolean =>
  status?.kind === "pending" || status?.kind === "uploading";

interface OpenedSession {
  session: ProjectSession;
  guard: GuardedStore;
}

export class SessionController {
  private readonly host: PlatformHost<ExportRequest>;
  private readonly appVersion: string;
  private readonly editing: EditingHelpers;
  private readonly importing: ImportHelpers;
  private readonly exporting: ExportHelpers;
  private readonly cloud?: CloudServices;
  private readonly pack: ProjectPacker;
  private readonly timers: Scheduler;
  private readonly now: () => Date;

  private session: ProjectSession | null = null;
  private guard: GuardedStore | null = null;
  private state: SessionState = INITIAL_SESSION_STATE;
  private revision = 0;
  /** The end of the edit chain; it never rejects. */
  private chain: Promise<void> = Promise.resolve();
  private thumbnailTimer: unknown = null;
  /** Rebuilds the api when an offline status's notice turns into the long one. */
  private noticeTimer: unknown = null;
  private account: unknown = null;
  private signedIn = false;
  private cuenta: DriveAccountInfo | null = null;
  private binding: UploadBinding | null = null;
  /** Identifies the current binding, so a replaced one's statuses are ignored. */
  private bindingToken: object | null = null;
  private status: SyncStatus | null = null;
  private coverStyle: CoverStyle | null = null;
  private recents: readonly RecentEntry[] = [];
  private selection: readonly Id[] = NO_SELECTION;
  private chosenArtboard: Id | null = null;
  /** The message of background writes failing, kept until a write succeeds. */
  private savingFailed: UserMessage | null = null;
  /** The store failure behind `savingFailed`. */
  private storeFailure: unknown = null;
  private disposed = false;
  private readonly listeners = new Set<() => void>();
  /** Per session, the assets whose images were put into the store (or could not be). */
  private readonly imagesTried = new WeakMap<ProjectSession, Set<string>>();
  private snapshot: SessionApi | null = null;
  private readonly actions: Omit<
    SessionApi,
    | keyof SessionState
    | "revision"
    | "selection"
    | "selected"
    | "activeArtboard"
    | "recents"
    | "drive"
  >;
  private readonly driveActions: Omit<
    DriveSessionApi,
    "available" | "signedIn" | "cuenta" | "status" | "notice"
  >;

  constructor(options: SessionControllerOptions) {
    this.host = options.host;
    this.appVersion = options.appVersion;
    this.editing = options.editing;
    this.importing = options.importing;
    this.exporting = options.exporting;
    this.cloud = options.cloud;
    this.pack = options.packProject ?? ((bundle) => packProject(bundle));
    this.timers = options.timers ?? systemTimers;
    this.now = options.now ?? (() => new Date());
    this.actions = this.bindActions();
    this.driveActions = this.bindDriveActions();
    void this.start();
  }

  // Observation.

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** The current api; a new object after every change. */
  get api(): SessionApi {
    this.snapshot ??= this.buildApi();
    return this.snapshot;
  }

  /** Stops the upload binding and the thumbnail timer; nothing is reported afterwards. */
  dispose(): void {
    this.disposed = true;
    this.dropBinding();
    this.cancelThumbnail();
    this.watchNotice();
    this.listeners.clear();
  }

  private changed(): void {
    this.snapshot = null;
    this.watchNotice();
    if (this.disposed) return;
    for (const listener of [...this.listeners]) listener();
  }

  private buildApi(): SessionApi {
    const project = this.state.project;
    const selection = this.selection;
    const status = this.status;
    return {
      ...this.state,
      ...this.actions,
      revision: this.revision,
      selection,
      selected: selection.length === 1 ? selection[0]! : null,
      activeArtboard: project ? this.activeArtboardOf(project) : null,
      recents: this.recents,
      drive: {
        ...this.driveActions,
        available: this.host.drive !== undefined,
        signedIn: this.signedIn,
        cuenta: this.cuenta,
        status,
        notice:
          status && this.cloud ? this.cloud.noticeForStatus(status, this.now().getTime()) : null,
      },
    };
  }

  /**
   * The notice depends on the time as well: a status that stays offline turns into the long
   * warning a minute after its first failure, with no new status to announce it.
   */
  private watchNotice(): void {
    if (this.noticeTimer !== null) this.timers.clearTimeout(this.noticeTimer);
    this.noticeTimer = null;
    const status = this.status;
    if (this.disposed || status?.kind !== "offline") return;
    const wait = status.since + LONG_OFFLINE_MS - this.now().getTime();
    if (wait <= 0) return;
    this.noticeTimer = this.timers.setTimeout(() => {
      this.noticeTimer = null;
      this.changed();
    }, wait);
  }

  private activeArtboardOf(project: Project): Artboard {
    const chosen = this.chosenArtboard ? findArtboard(project, this.chosenArtboard) : undefined;
    return chosen ?? primaryArtboard(project);
  }

  // State.

  private setState(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    this.changed();
  }

  private refresh(keepBusy = false): void {
    const session = this.session;
    const busy = keepBusy && this.state.busy;
    const before = this.state.project;
    if (!session) {
      this.state = { ...INITIAL_SESSION_STATE, busy };
    } else {
      this.state = {
        project: session.project,
        canUndo: session.canUndo,
        canRedo: session.canRedo,
        busy,
        error: this.savingFailed,
        savePoints: [...session.savePoints],
        historyEntries: session.history.entries,
        dirtySinceSave: session.dirtySinceSave,
      };
      this.revision += 1;
    }
    if (this.state.project !== before) {
      const pruned = this.editing.pruneSelection(this.state.project, this.selection);
      if (pruned !== this.selection) this.selection = pruned.length ? pruned : NO_SELECTION;
    }
    this.changed();
  }

  private existing(ids: readonly Id[]): readonly Id[] {
    const kept = this.editing.pruneSelection(this.state.project, ids);
    return kept.length ? kept : NO_SELECTION;
  }

  /** A failed workspace write says that changes are not being saved. */
  private messageFor(error: unknown): UserMessage {
    if (this.savingFailed && error === this.storeFailure) return this.savingFailed;
    return errorToMessage(error);
  }

  private fail(error: unknown): void {
    this.setState({ busy: false, error: this.messageFor(error) });
  }

  /** Runs an action under the busy flag; its failure goes to the error slot, never further. */
  private async busy<T>(run: () => Promise<T>, fallback: T): Promise<T> {
    this.setState({ busy: true, error: null });
    try {
      const result = await run();
      this.refresh();
      return result;
    } catch (error) {
      // A failure mid-way may have changed the document already; show it as it is.
      if (this.session) this.refresh(true);
      this.fail(error);
      return fallback;
    }
  }

  private isCurrent(session: ProjectSession): boolean {
    return !this.disposed && this.session === session;
  }

  // The edit chain.

  /** Runs `work` after every earlier step of the chain; the chain itself never fails. */
  private inChain<T>(work: () => Promise<T>): Promise<T> {
    const step = this.chain.then(work);
    this.chain = step.then(
      () => undefined,
      () => undefined,
    );
    return step;
  }

  /** Builds the operation from the session's document at its turn, then applies it. */
  private applyInChain(
    session: ProjectSession,
    build: (project: Project) => Operation | null,
    mergeKey?: string | null,
  ): Promise<boolean> {
    return this.inChain(async () => {
      const op = build(session.project);
      if (!op) return false;
      await session.edit(op, mergeKey ? { mergeKey } : {});
      return true;
    });
  }

  private afterEdit(session: ProjectSession, thumbnail = true): void {
    if (!this.isCurrent(session)) return;
    this.binding?.markDirty();
    if (thumbnail) this.restartThumbnail();
  }

  /** A chain member: queues the edit, reports its failure in the error slot. */
  private chained(
    build: (project: Project) => Operation | null,
    mergeKey?: string | null,
    then?: () => void,
  ): Promise<void> {
    const session = this.session;
    if (!session) return Promise.resolve();
    return this.applyInChain(session, build, mergeKey).then(
      (applied) => {
        if (!applied || !this.isCurrent(session)) return;
        this.refresh();
        this.afterEdit(session);
        then?.();
      },
      (error: unknown) => {
        if (!this.isCurrent(session)) return;
        this.refresh(true);
        this.setState({ error: this.messageFor(error) });
      },
    );
  }

  // The thumbnail timer.

  private cancelThumbnail(): void {
    if (this.thumbnailTimer !== null) this.timers.clearTimeout(this.thumbnailTimer);
    this.thumbnailTimer = null;
  }

  private restartThumbnail(): void {
    this.cancelThumbnail();
    this.thumbnailTimer = this.timers.setTimeout(() => {
      this.thumbnailTimer = null;
      void this.refreshThumbnail();
    }, THUMBNAIL_DELAY_MS);
  }

  private async refreshThumbnail(): Promise<void> {
    const session = this.session;
    if (!session || this.disposed) return;
    try {
      await this.host.updateThumbnail(session);
      if (this.isCurrent(session)) await this.recordRecent(session);
    } catch {
      // The next quiet period tries again.
    }
  }

  // Recents.

  private async recordRecent(session: ProjectSession): Promise<void> {
    const project = session.project;
    const entry: RecentEntry = {
      projectId: project.id,
      name: project.name ?? UNTITLED_NAME,
      openedAt: this.now().toISOString(),
      location: recentLocationOf(project.storage),
    };
    const list = pushRecent(await this.host.recents.load(), entry);
    await this.host.recents.save(list);
    this.recents = list;
    this.changed();
  }

  /** The open project's recent entry takes its new name at once, not at the next opening. */
  private async renameRecent(): Promise<void> {
    const project = this.session?.project;
    if (!project) return;
    const name = project.name ?? UNTITLED_NAME;
    const list = await this.host.recents.load();
    if (!list.some((r) => r.projectId === project.id && r.name !== name)) return;
    const renamed = list.map((r) => (r.projectId === project.id ? { ...r, name } : r));
    await this.host.recents.save(renamed);
    this.recents = renamed;
    this.changed();
  }

  private async forgetRecentOf(projectId: string): Promise<void> {
    const list = dropRecent(await this.host.recents.load(), projectId);
    await this.host.recents.save(list);
    this.recents = list;
    this.changed();
  }

  // Start.

  private async start(): Promise<void> {
    const drive = this.host.drive;
    const restore = drive
      ? drive.restore().then(
          (account) => {
            if (account == null || this.disposed) return;
            this.keepAccount(account);
            void this.bindRestored().catch(() => undefined);
          },
          () => undefined, // a failed restore leaves the user signed out
        )
      : Promise.resolve();
    const recents = this.host.recents.load().then(
      (list) => {
        if (this.disposed) return;
        this.recents = list;
        this.changed();
      },
      () => undefined,
    );
    await Promise.all([restore, recents]);
  }

  private keepAccount(account: unknown): void {
    this.account = account;
    this.signedIn = true;
    this.changed();
    const cloud = this.cloud;
    if (!cloud) return;
    cloud.fetchAccountInfo(account).then(
      (info) => {
        if (this.account !== account || this.disposed) return;
        this.cuenta = info;
        this.changed();
      },
      () => undefined,
    );
  }

  // Sessions.

  private sessionOptions(store: WorkspaceStore): SessionOptions {
    return {
      store,
      appVersion: this.appVersion,
      packProject: this.pack,
      checkWorkspace: workspaceCheck,
      timers: this.timers,
      now: () => this.now().toISOString(),
    };
  }

  private async guardedStore(projectId: string): Promise<GuardedStore> {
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

  /**
   * Brings the open project to rest before another session is made: the queued edits land,
   * a pending upload finishes and every held-back entry is written. The open session stays
   * usable in case the new one cannot be made.
   */
  private async settleOpen(): Promise<void> {
    const session = this.session;
    if (!session) return;
    await this.chain;
    if (this.binding && isUploading(this.binding.status)) {
      await this.binding.flush().catch(() => undefined);
    }
    // A failure here means the disk refuses writes; the new session cannot do better.
    await session.flush().catch(() => undefined);
  }

  /** Closes the open session's store for good; nothing of it is written afterwards. */
  private retire(): void {
    this.dropBinding();
    this.guard?.close();
    this.session = null;
    this.guard = null;
    this.savingFailed = null;
    this.cancelThumbnail();
  }

  /** Makes the session the open one, without images, recents or a binding. */
  private makeOpen(opened: OpenedSession): void {
    this.retire();
    this.session = opened.session;
    this.guard = opened.guard;
    this.chosenArtboard = null;
    this.refresh(true);
  }

  /** The opening steps: load its images, open it, bind its upload, record it as a recent. */
  private async openSteps(opened: OpenedSession, record = true): Promise<void> {
    // Screens first see the project with its images already in the store: a preview drawn
    // before would stay without them.
    await this.loadImages(opened.session);
    this.makeOpen(opened);
    await this.bindUpload();
    if (record) await this.recordRecent(opened.session);
  }

  private triedImages(session: ProjectSession): Set<string> {
    let tried = this.imagesTried.get(session);
    if (!tried) {
      tried = new Set();
      this.imagesTried.set(session, tried);
    }
    return tried;
  }

  /**
   * Puts the images of the project's assets into the store, each once per opening: undo, redo
   * and save points can bring back an asset that was not in the project when it opened.
   */
  private async loadImages(session: ProjectSession): Promise<void> {
    const tried = this.triedImages(session);
    for (const id of Object.keys(session.project.assets)) {
      if (tried.has(id)) continue;
      tried.add(id);
      try {
        const bytes = await session.readAsset(id);
        if (!bytes) continue;
        const decoded = await this.host.decodeImage(bytes);
        if (decoded) this.host.putImage(id, decoded);
      } catch {
        // An asset that cannot be read or decoded is left out, silently.
      }
    }
  }

  private async startSession(project: Project): Promise<OpenedSession> {
    const guard = await this.guardedStore(project.id);
    await this.settleOpen();
    const session = await ProjectSession.start(project, this.sessionOptions(guard));
    return { session, guard };
  }

  private async sessionFromFile(path: string): Promise<OpenedSession> {
    const bytes = await this.host.readProjectFile(path);
    const bundle = unpackProject(bytes);
    const guard = await this.guardedStore(bundle.manifest.projectId);
    await this.settleOpen();
    const session = await ProjectSession.fromBundle(
      bundle,
      localLocation(path),
      this.sessionOptions(guard),
    );
    return { session, guard };
  }

  private async sessionFromDrive(fileId: string): Promise<OpenedSession> {
    const cloud = this.cloud!;
    let guard: GuardedStore | null = null;
    const session = await cloud.openDriveProject(this.account, fileId, {
      memoria: this.memoria(),
      store: async (projectId) => {
        const made = await this.guardedStore(projectId);
        await this.settleOpen();
        guard = made;
        return made;
      },
      appVersion: this.appVersion,
    });
    if (!guard) throw new Error("Drive no ha abierto ningún espacio de trabajo");
    return { session, guard };
  }

  private memoria(): DriveFileMemoryLike {
    return this.host.drive!.memoria as DriveFileMemoryLike;
  }

  private canUseDrive(): boolean {
    return this.signedIn && this.host.drive !== undefined && this.cloud !== undefined;
  }

  // The upload binding.

  private dropBinding(): void {
    const binding = this.binding;
    this.binding = null;
    this.bindingToken = null;
    binding?.stop();
  }

  private async bindUpload(): Promise<void> {
    const previous = this.binding;
    if (previous && isUploading(previous.status)) await previous.flush().catch(() => undefined);
    if (this.binding === previous) this.dropBinding();
    const session = this.session;
    if (!session) return;
    if (!this.signedIn) {
      this.status = { kind: "local", reason: NOT_SIGNED_IN_REASON };
      this.changed();
      return;
    }
    if (!this.host.drive || !this.cloud) return;
    const token = {};
    this.bindingToken = token;
    const binding = this.cloud.attach(session, this.account, this.memoria(), {
      onStatus: (status) => {
        if (this.bindingToken !== token || this.disposed) return;
        this.status = status;
        this.changed();
      },
    });
    if (this.bindingToken !== token) {
      binding.stop();
      return;
    }
    this.binding = binding;
    this.status = binding.status;
    this.changed();
  }

  // Names.

  private async takenNames(): Promise<string[]> {
    const names = (await this.host.recents.load()).map((r) => r.name);
    if (this.canUseDrive()) {
      try {
        const files = await this.cloud!.listDriveProjects(this.account);
        names.push(...files.map((f) => f.name));
      } catch {
        // Without the listing, only the local names count.
      }
    }
    return names;
  }

  // Images.

  private async addImageFile(session: ProjectSession, path: string): Promise<Asset> {
    const bytes = await this.host.readImageFile(path);
    const decoded = await this.host.decodeImage(bytes);
    if (!decoded) throw new Error(UNDECODABLE_IMAGE);
    const id = newId();
    const asset: Asset = {
      id,
      path: `assets/${id}`,
      mimeType: mimeTypeForPath(path),
      width: decoded.width,
      height: decoded.height,
      byteSize: bytes.length,
      source: { kind: "userFile", originalName: fileNameOf(path) },
    };
    this.host.putImage(id, decoded);
    this.triedImages(session).add(id);
    await session.putAsset(id, bytes);
    return asset;
  }

  private async addImageElement(path: string, point?: DropPoint): Promise<void> {
    const session = this.requireSession();
    if (!session) return;
    const asset = await this.addImageFile(session, path);
    await this.applyInChain(session, () => ({ type: "asset.add", asset }));
    let elementId: Id | null = null;
    await this.applyInChain(session, (project) => {
      const primary = primaryArtboard(project);
      let element = this.editing.createImageElement(asset.id, {
        imageAspect: asset.width / asset.height,
        artboardAspect: aspectOf(primary.ratio, primary.orientation),
        name: imageNameFromPath(path),
      });
      if (point) {
        const { width, height } = element.box;
        element = {
          ...element,
          box: { ...element.box, x: point.x - width / 2, y: point.y - height / 2 },
        };
      }
      elementId = element.id;
      return this.editing.addElementOp(project, element);
    });
    if (elementId && this.isCurrent(session)) {
      this.selection = [elementId];
      this.afterEdit(session);
    }
  }

  private requireSession(): ProjectSession | null {
    return this.session;
  }

  // Import.

  private async importRelease(
    result: SearchResult,
    templateId: string,
    preset?: AspectPreset,
  ): Promise<void> {
    const importing = this.importing;
    if (!this.session) {
      const name = uniqueName(result.title, await this.takenNames());
      const opened = await this.startSession(createProject({ ...presetOptions(preset), name }));
      this.makeOpen(opened);
      await this.bindUpload();
    }
    const session = this.session!;
    const cover = await importing.importCover(await this.host.importPort(), result);
    this.coverStyle = cover.style;
    this.host.putImage(cover.asset.id, {
      image: cover.image.handle as DecodedImage["image"],
      width: cover.image.width,
      height: cover.image.height,
    });
    this.triedImages(session).add(cover.asset.id);
    await session.putAsset(cover.asset.id, cover.bytes);
    const template = importing.findTemplate(templateId);
    await this.applyInChain(session, (project) => {
      // Each operation is built on the document the one before it leaves.
      const ops: Operation[] = [];
      let doc = project;
      const primaryId = project.primaryArtboardId;
      for (const element of project.elements) {
        if (element.type === "group" || !element.visible) continue;
        const artboard = findArtboard(doc, primaryId)!;
        const op = this.editing.setVisibilityOp(doc, artboard, element, false);
        if (!op) continue;
        ops.push(op);
        doc = applyOperation(doc, op);
      }
      ops.push(
        ...importing.buildTemplateOps(doc, {
          template,
          release: cover.release,
          style: cover.style,
          cover: cover.asset,
        }),
      );
      return { type: "batch", label: `Importar «${result.title}»`, ops };
    });
    this.afterEdit(session, false);
  }

  private async applyTemplateNow(templateId: string): Promise<void> {
    const importing = this.importing;
    const session = this.session;
    if (!session || !session.project.release) return;
    const template = importing.findTemplate(templateId);
    await this.applyInChain(session, (project) => {
      const release = project.release;
      if (!release) return null;
      const cover = Object.hasOwn(project.assets, release.coverAssetId)
        ? project.assets[release.coverAssetId]!
        : null;
      const style = this.coverStyle ?? styleFromBackground(project, importing);
      return {
        type: "batch",
        label: `Aplicar «${template.name}»`,
        ops: importing.buildTemplateOps(project, { template, release, style, cover }),
      };
    });
    this.afterEdit(session, false);
  }

  // Flows.

  private async create(preset?: AspectPreset): Promise<void> {
    const name = uniqueName(null, await this.takenNames());
    const opened = await this.startSession(createProject({ ...presetOptions(preset), name }));
    await this.openSteps(opened);
  }

  private async openLocalFile(path: string): Promise<void> {
    await this.openSteps(await this.sessionFromFile(path));
  }

  private async openKnown(entry: {
    projectId: string;
    name: string;
    driveFileId: string | null;
    localPath: string | null;
  }): Promise<void> {
    let driveFailure: unknown = null;
    if (entry.driveFileId && this.canUseDrive()) {
      try {
        await this.openSteps(await this.sessionFromDrive(entry.driveFileId));
        return;
      } catch (error) {
        driveFailure = error;
      }
    }
    // Opening a store makes its folder: only a workspace that exists is asked.
    if ((await this.host.listWorkspaces()).includes(entry.projectId)) {
      const guard = await this.guardedStore(entry.projectId);
      // The workspace is read below: the open session must have written everything first.
      await this.settleOpen();
      const options = this.sessionOptions(guard);
      const session = await ProjectSession.reopen({ kind: "unsaved" }, options);
      if (session) {
        await this.openSteps({ session, guard });
        return;
      }
    }
    if (entry.localPath) {
      await this.openLocalFile(entry.localPath);
      return;
    }
    if (driveFailure !== null) throw driveFailure;
    await this.forgetRecentOf(entry.projectId);
    throw new Error(`«${entry.name}» ya no está en este dispositivo`);
  }

  private async openRecent(entry: RecentEntry): Promise<void> {
    const location = entry.location;
    if (location.kind === "local") {
      await this.openLocalFile(location.path);
      return;
    }
    await this.openKnown({
      projectId: entry.projectId,
      name: entry.name,
      driveFileId: location.kind === "drive" ? location.fileId : null,
      localPath: null,
    });
  }

  private async saveAs(): Promise<boolean> {
    const session = this.session;
    if (!session) return false;
    const path = await this.host.pickSaveLocation(session.project.name ?? UNTITLED_NAME);
    if (!path) return false;
    const bytes = await session.pack();
    await this.host.writeProjectFile(path, bytes);
    if (session.project.storage.kind !== "drive") session.setLocation(localLocation(path));
    await this.recordRecent(session);
    return true;
  }

  private async saveToDrive(): Promise<boolean> {
    const session = this.session;
    const drive = this.host.drive;
    if (!session || !drive) return false;
    if (!this.signedIn) {
      const account = await drive.signIn();
      if (account == null) return false;
      this.keepAccount(account);
    }
    await this.bindAfterSignIn();
    await this.binding?.flush();
    await this.recordRecent(session);
    return true;
  }

  private async saveVersion(label?: string): Promise<SavePoint | null> {
    const session = this.session;
    if (!session) return null;
    const preview = await this.host.renderVersionPreview(session.project).catch(() => null);
    const trimmed = label?.trim() ?? "";
    const point = await session.saveVersion(
      trimmed || defaultSavePointLabel(this.now()),
      preview ? { preview } : {},
    );
    if (!point) return null;
    await this.binding?.flush();
    const storage = session.project.storage;
    if (storage.kind === "local")
      await this.host.writeProjectFile(storage.path, await session.pack());
    await this.host.updateThumbnail(session).catch(() => undefined);
    await this.recordRecent(session);
    return point;
  }

  private async addBackgroundImage(artboardId: Id): Promise<Id | null> {
    const session = this.session;
    if (!session) return null;
    const path = await this.host.pickImageFile();
    if (!path) return null;
    if (!findArtboard(session.project, artboardId)) return null;
    const asset = await this.addImageFile(session, path);
    const applied = await this.applyInChain(session, (project) => {
      const artboard = findArtboard(project, artboardId);
      if (!artboard) return null;
      const after: Artboard = {
        ...artboard,
        background: {
          type: "image",
          assetId: asset.id,
          fit: "cover",
          effects: DEFAULT_IMAGE_EFFECTS,
        },
      };
      return {
        type: "batch",
        label: "Fondo de imagen",
        ops: [
          { type: "asset.add", asset },
          { type: "artboard.update", id: artboard.id, before: artboard, after },
        ],
      };
    });
    if (!applied) return null;
    this.afterEdit(session);
    return asset.id;
  }

  private async deleteProject(entry: InventoryEntry, choice: CopySelection): Promise<void> {
    const open = this.session;
    if (open && open.project.id === entry.projectId && (choice.workspace || choice.drive)) {
      // Nothing more of it is written: its folder is about to go.
      this.retire();
      this.selection = NO_SELECTION;
      this.chosenArtboard = null;
      this.status = null;
      this.refresh(true);
    }
    const fileId = entry.copies.driveFileId;
    if (choice.drive && fileId) {
      if (this.canUseDrive()) await this.cloud!.trashDriveProject(this.account, fileId);
      if (this.host.drive) await this.memoria().forgetFile(fileId);
    }
    if (choice.local && entry.copies.localPath) {
      await this.host.deleteProjectFile(entry.copies.localPath);
    }
    if (choice.workspace) await this.host.deleteWorkspace(entry.projectId);
    await this.forgetRecentOf(entry.projectId);
  }

  private async loadInventory(): Promise<InventoryEntry[]> {
    const ids = await this.host.listWorkspaces();
    const workspaces: WorkspaceSummary[] = [];
    for (const id of ids) {
      const summary = await readWorkspaceSummary(await this.host.storeFor(id));
      if (summary) workspaces.push(summary);
    }
    let driveConfirmed: string[] | null = null;
    if (this.canUseDrive()) {
      try {
        driveConfirmed = (await this.cloud!.listDriveProjects(this.account)).map((f) => f.fileId);
      } catch {
        driveConfirmed = null;
      }
    }
    const driveFiles = this.host.drive ? await this.memoria().all() : {};
    return buildInventory({
      workspaces,
      recents: await this.host.recents.load(),
      driveFiles,
      driveConfirmed,
    });
  }

  private async exportArtboard(
    request: ExportRequest,
    name: string,
    onProgress?: (progress: ExportProgressLike) => void,
  ): Promise<ExportResult | null> {
    const session = this.session;
    if (!session) return null;
    const project = session.project;
    const artboard = this.exporting.artboardForPreset(
      project,
      request.ratio,
      request.orientation,
      name,
    );
    return this.host.exportArtboard(project, artboard, request, onProgress ?? (() => undefined));
  }

  // Drive flows.

  private async driveSignIn(): Promise<void> {
    const drive = this.host.drive;
    if (!drive) return;
    const account = await drive.signIn();
    if (account == null) return;
    this.keepAccount(account);
    await this.bindAfterSignIn();
  }

  /**
   * Binds the open project for a new sign-in. A new binding marks only projects not yet in
   * Drive; a Drive project may hold changes made while signed out or while the sign-in had
   * lapsed, and would otherwise read as synced.
   */
  private async bindAfterSignIn(): Promise<void> {
    const session = this.session;
    if (!session) return;
    await this.bindUpload();
    if (this.isCurrent(session) && session.project.storage.kind === "drive") {
      this.binding?.markDirty();
    }
  }

  /**
   * A project opened while the stored account was still being restored (a file handed over
   * at start, say) was shown as signed out; now that the account is back it is kept in Drive
   * like any other. A project that went local for another reason is left alone.
   */
  private async bindRestored(): Promise<void> {
    const status = this.status;
    if (this.binding || status?.kind !== "local" || status.reason !== NOT_SIGNED_IN_REASON) return;
    await this.bindAfterSignIn();
  }

  private async driveSignOut(): Promise<void> {
    this.dropBinding();
    if (this.account != null) await this.host.drive?.signOut();
    this.account = null;
    this.signedIn = false;
    this.cuenta = null;
    this.status = this.session ? { kind: "local", reason: NOT_SIGNED_IN_REASON } : null;
    this.changed();
  }

  private async driveOpenFile(fileId: string): Promise<void> {
    if (!this.canUseDrive()) return;
    await this.openSteps(await this.sessionFromDrive(fileId));
  }

  private async driveDeleteFile(fileId: string): Promise<void> {
    if (!this.canUseDrive()) return;
    const session = this.session;
    const storage = session?.project.storage;
    if (session && storage?.kind === "drive" && storage.fileId === fileId) {
      this.dropBinding();
      session.setLocation({ kind: "unsaved" });
      this.status = { kind: "local", reason: DRIVE_FILE_DELETED_REASON };
    }
    await this.cloud!.trashDriveProject(this.account, fileId);
    await this.memoria().forgetFile(fileId);
    const list = unlinkDriveRecents(await this.host.recents.load(), fileId);
    await this.host.recents.save(list);
    this.recents = list;
  }

  private async driveResolveConflict(choice: ConflictChoice): Promise<void> {
    if (choice.kind !== "keepRemote") {
      await this.binding?.resolve(choice);
      return;
    }
    const storage = this.session?.project.storage;
    if (storage?.kind !== "drive") return;
    this.dropBinding();
    if (!this.canUseDrive()) return;
    await this.openSteps(await this.sessionFromDrive(storage.fileId), false);
  }

  // The api's members.

  private bindActions(): SessionController["actions"] {
    const editing = this.editing;
    return {
      // Only what the document holds: a piece whose adding edit failed is never selected.
      select: (id) => {
        this.selection = id === null ? NO_SELECTION : this.existing([id]);
        this.changed();
      },
      toggleSelect: (id) => {
        this.selection = this.existing(editing.toggleInList(this.selection, id));
        this.changed();
      },
      setSelection: (ids) => {
        this.selection = this.existing(ids);
        this.changed();
      },
      setActiveArtboard: (id) => {
        this.chosenArtboard = id;
        this.changed();
      },
      edit: (op, mergeKey) => this.chained(() => op, mergeKey),
      openRecent: (entry) => this.busy(() => this.openRecent(entry), undefined),
      forgetRecent: (projectId) => this.forgetRecentOf(projectId),
      loadInventory: () => this.loadInventory(),
      openKnown: (entry) =>
        this.busy(
          () =>
            this.openKnown({
              projectId: entry.projectId,
              name: entry.name,
              driveFileId: entry.copies.driveFileId,
              localPath: entry.copies.localPath,
            }),
          undefined,
        ),
      deleteProject: (entry, choice) =>
        this.busy(() => this.deleteProject(entry, choice), undefined),
      readThumbnail: (projectId) => this.host.readThumbnail(projectId),
      create: (preset) => this.busy(() => this.create(preset), undefined),
      openFile: () =>
        this.busy(async () => {
          const path = await this.host.pickProjectFile();
          if (path) await this.openLocalFile(path);
        }, undefined),
      openLocalFile: (path) => this.busy(() => this.openLocalFile(path), undefined),
      saveAs: () => this.busy(() => this.saveAs(), false),
      saveToDrive: () => this.busy(() => this.saveToDrive(), false),
      undo: () => this.busy(() => this.step("undo"), undefined),
      redo: () => this.busy(() => this.step("redo"), undefined),
      importFromSearch: (result, templateId, preset) =>
        this.busy(() => this.importRelease(result, templateId, preset), undefined),
      applyTemplate: (templateId) => this.busy(() => this.applyTemplateNow(templateId), undefined),
      addImage: () =>
        this.busy(async () => {
          if (!this.session) return;
          const path = await this.host.pickImageFile();
          if (path) await this.addImageElement(path);
        }, undefined),
      addImageAt: (path, point) => this.busy(() => this.addImageElement(path, point), undefined),
      saveVersion: (label) => this.busy(() => this.saveVersion(label), null),
      defaultSavePointLabel: (at) => defaultSavePointLabel(at ?? this.now()),
      restoreVersion: (id) =>
        this.busy(async () => {
          const session = this.session;
          if (!session) return;
          await session.restoreVersion(id);
          if (this.isCurrent(session)) await this.loadImages(session);
          this.afterEdit(session);
        }, undefined),
      renameVersion: (id, label) =>
        this.busy(async () => {
          await this.session?.renameVersion(id, label);
        }, undefined),
      deleteVersion: (id) =>
        this.busy(async () => {
          await this.session?.deleteVersion(id);
        }, undefined),
      readVersionPreview: (id): Promise<PreviewImage | null> =>
        this.session ? this.session.readVersionPreview(id) : Promise.resolve(null),
      addArtboard: (preset) => {
        let added: Id | null = null;
        void this.chained(
          (project) => {
            const primary = primaryArtboard(project);
            const artboard: Artboard = {
              id: newId(),
              name: presetTitle(preset),
              ratio: preset.ratio,
              orientation: preset.square ? "vertical" : preset.orientation,
              background: primary.background,
              overrides: {},
            };
            added = artboard.id;
            return { type: "artboard.add", artboard, index: project.artboards.length };
          },
          null,
          () => {
            if (added) this.actions.setActiveArtboard(added);
          },
        );
      },
      removeArtboard: (id) => {
        const project = this.session?.project;
        if (!project || id === project.primaryArtboardId || !findArtboard(project, id)) return;
        if (this.state.project && this.activeArtboardOf(this.state.project).id === id) {
          this.chosenArtboard = null;
          this.changed();
        }
        void this.chained((doc) => {
          const index = doc.artboards.findIndex((a) => a.id === id);
          if (index < 0 || id === doc.primaryArtboardId) return null;
          return { type: "artboard.remove", artboard: doc.artboards[index]!, index };
        });
      },
      updateArtboard: (id, patch) => {
        void this.chained((doc) => {
          const artboard = findArtboard(doc, id);
          if (!artboard) return null;
          return {
            type: "artboard.update",
            id,
            before: artboard,
            after: { ...artboard, ...patch, id },
          };
        });
      },
      setPrimaryArtboard: (id) => {
        void this.chained((doc) => {
          if (doc.primaryArtboardId === id || !findArtboard(doc, id)) return null;
          return { type: "artboard.setPrimary", before: doc.primaryArtboardId, after: id };
        });
      },
      addBackgroundImage: (artboardId) =>
        this.busy(() => this.addBackgroundImage(artboardId), null),
      renameProject: (name) => {
        const wanted = name.trim();
        void this.chained(
          (doc) => {
            if (wanted === (doc.name ?? "")) return null;
            const before = pickProjectFields(doc);
            return { type: "project.update", before, after: { ...before, name: wanted || null } };
          },
          undefined,
          () => void this.renameRecent().catch(() => undefined),
        );
      },
      setLoopDuration: (ms) => {
        void this.chained((doc) => {
          if (doc.loopDurationMs === ms) return null;
          const before = pickProjectFields(doc);
          return { type: "project.update", before, after: { ...before, loopDurationMs: ms } };
        }, "project:loop");
      },
      exportArtboard: (request, name, onProgress) => this.exportArtboard(request, name, onProgress),
      flushPending: async () => {
        await this.chain;
        await this.session?.flush().catch(() => undefined);
      },
    };
  }

  private bindDriveActions(): SessionController["driveActions"] {
    return {
      signIn: () => this.busy(() => this.driveSignIn(), undefined),
      signOut: () => this.busy(() => this.driveSignOut(), undefined),
      listProjects: (): Promise<DriveListItem[]> =>
        this.canUseDrive() ? this.cloud!.listDriveProjects(this.account) : Promise.resolve([]),
      openFile: (fileId) => this.busy(() => this.driveOpenFile(fileId), undefined),
      deleteFile: (fileId) => this.busy(() => this.driveDeleteFile(fileId), undefined),
      resolveConflict: (choice) => this.busy(() => this.driveResolveConflict(choice), undefined),
      flush: () => this.binding?.flush() ?? Promise.resolve(),
    };
  }

  private async step(kind: "undo" | "redo"): Promise<void> {
    const session = this.session;
    if (!session) return;
    await (kind === "undo" ? session.undo() : session.redo());
    if (!this.isCurrent(session)) return;
    await this.loadImages(session);
    this.binding?.markDirty();
  }
}
