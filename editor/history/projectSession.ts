// The open project: its document, history and manifest, and the only writer of its workspace.
import type { IsoTime, Operation, Project, ProjectLocation } from "../model";
import { newId } from "../model";
import type { Clock, Scheduler } from "./clock";
import { systemClock, systemScheduler } from "./clock";
import { flushableCount, heldBackUntil, snapshotDue } from "./flushRule";
import type {
  EditOptions,
  EditStep,
  HistoryEntry,
  HistoryState,
  UndoRedoStep,
} from "./historyEntry";
import {
  currentSeqOf,
  emptyHistory,
  entryCount,
  highestSeq,
  lastEntry,
  listsOf,
  reserveSeq,
} from "./historyEntry";
import { HistoryLog, type StagedHistory } from "./historyLog";
import { normalizeHistoryBytesInSlices } from "./ndjson";
import { SLICE_MS, nextTask } from "./nextTask";
import { OneShotTimer } from "./oneShotTimer";
import type { ProjectManifest, SavePoint } from "./manifest";
import { encodeManifest, newManifest, normalizeManifest } from "./manifest";
import type {
  PreviewImage,
  ProjectBundle,
  ProjectPacker,
  StoredDocument,
  VersionPreview,
} from "./projectFiles";
import { withoutStorage } from "./projectFiles";
import { recordEdit, redoStep, undoStep } from "./record";
import { replayHistory, restoreBatch } from "./replay";
import { previewMimeType, prunePreviews } from "./savePoints";
import { SerialQueue } from "./serialQueue";
import { encodeSnapshot, splitSnapshotSeq } from "./snapshotFile";
import { bringForward, usableEntries } from "./storedHistory";
import {
  ASSETS_FOLDER,
  DOCUMENT_PATH,
  HISTORY_PATH,
  MANIFEST_PATH,
  THUMBNAIL_PATH,
  VERSIONS_FOLDER,
  assetPath,
  isPreviewPath,
  previewPath,
} from "./workspaceLayout";
import { readFolder, readWorkspace, type StoredWorkspace } from "./workspaceReader";
import type { WorkspaceStore } from "./workspaceStore";
import { encodeText } from "./workspaceText";

export interface SessionOptions {
  readonly store: WorkspaceStore;
  /** Written into the manifest of a project started here. */
  readonly appVersion: string;
  /** Builds the bytes of a project file for `pack`. */
  readonly packProject: ProjectPacker;
  readonly now?: Clock;
  /** Runs the deferred write of a held-back entry; the system timers when absent. */
  readonly timers?: Scheduler;
  /** Checks a workspace's files on reopening; they are taken as they are when absent. */
  readonly checkWorkspace?: WorkspaceCheck;
}

/** What reopening reads of a workspace, before the history is replayed. */
export interface WorkspaceParts {
  readonly manifest: ProjectManifest;
  readonly document: StoredDocument;
  readonly entries: HistoryEntry[];
}

/**
 * The project-file layer's check of a workspace, which history cannot import: a damaged file
 * must fail as the caller's own error on opening, not later inside a render or an edit.
 */
export interface WorkspaceCheck {
  /** The parts as they will be used; throws when they are not a project this version opens. */
  check(parts: WorkspaceParts): WorkspaceParts;
  /** The error to raise instead of a workspace file that is not readable JSON. */
  unreadable(error: SyntaxError): Error;
}

export interface SaveVersionOptions {
  readonly now?: IsoTime;
  readonly preview?: VersionPreview;
}

/**
 * Tells the caller a change is taken. Its failure is not the edit's: the change is written all
 * the same, and the caller sees it again once the write ends.
 */
function tell(taken: (() => void) | undefined): void {
  try {
    taken?.();
  } catch {
    // shown again after the write
  }
}

/**
 * The open project over one workspace store. Every member that writes or reads the store
 * runs in one queue, in call order, each after the writes of the one before have finished;
 * the deferred write of a held-back entry takes its turn there too. A store failure reaches
 * the caller and nothing held in memory is rolled back: an entry whose write failed stays
 * pending and the next write takes it. A rejected operation changes nothing.
 */
export class ProjectSession {
  private readonly options: SessionOptions;
  private readonly queue = new SerialQueue();
  private readonly clock: Clock;
  private currentProject: Project;
  private currentHistory: HistoryState;
  private manifest: ProjectManifest;
  /** "history.ndjson"; it holds the first `log.written` entries of the history. */
  private readonly log: HistoryLog;
  /**
   * How much of the log the last pack found written as packing writes it, and at which of the
   * log's replacements: a later pack reads only the lines added since.
   */
  private packedLog: { replacements: number; length: number } | null = null;
  /** An entry the snapshot contains was merged into: the snapshot is behind the log. */
  private snapshotBehind = false;
  private readonly deferredWrite: OneShotTimer;

  private constructor(
    options: SessionOptions,
    project: Project,
    history: HistoryState,
    manifest: ProjectManifest,
    flushedCount: number,
    logEndsMidLine = false,
  ) {
    this.options = options;
    this.clock = options.now ?? systemClock;
    this.deferredWrite = new OneShotTimer(options.timers ?? systemScheduler);
    this.currentProject = project;
    this.currentHistory = history;
    this.manifest = manifest;
    this.log = new HistoryLog(options.store, flushedCount, logEndsMidLine);
  }

  /** A new project: empty history, and a first snapshot written before it resolves. */
  static async start(project: Project, options: SessionOptions): Promise<ProjectSession> {
    const now = (options.now ?? systemClock)();
    const manifest = newManifest(project.id, options.appVersion, now);
    const session = new ProjectSession(options, project, emptyHistory(), manifest, 0);
    await session.queue.run(() => session.snapshot());
    return session;
  }

  /**
   * A project read from a file or from Drive; the bundle is written over the workspace.
   * `staged`: the bundle's history lines, already on their way into the workspace.
   */
  static async fromBundle(
    bundle: ProjectBundle,
    location: ProjectLocation,
    options: SessionOptions,
    staged?: StagedHistory,
  ): Promise<ProjectSession> {
    const manifest = normalizeManifest(bundle.manifest);
    const { document } = splitSnapshotSeq(bundle.document);
    const session = ProjectSession.open(
      options,
      { ...document, storage: location },
      manifest,
      manifest.snapshotSeq,
      bundle.history,
    );
    await session.queue.run(() => session.hydrate(bundle, document, staged));
    return session;
  }

  /** The project whose workspace exists; null when its manifest or document is missing. */
  static async reopen(
    location: ProjectLocation,
    options: SessionOptions,
  ): Promise<ProjectSession | null> {
    const stored = await readCheckedWorkspace(options);
    if (stored === null) return null;
    const { manifest, document, snapshotSeq, entries, logEndsMidLine } = stored;
    return ProjectSession.open(
      options,
      { ...document, storage: location },
      manifest,
      snapshotSeq,
      entries,
      logEndsMidLine,
    );
  }

  private static open(
    options: SessionOptions,
    snapshot: Project,
    manifest: ProjectManifest,
    snapshotSeq: number,
    stored: ProjectBundle["history"],
    logEndsMidLine = false,
  ): ProjectSession {
    const entries = usableEntries(stored, snapshotSeq);
    const project = bringForward(snapshot, entries, snapshotSeq);
    // Numbers taken by the snapshot or by any stored line are never handed out again.
    const history = reserveSeq(replayHistory(entries), Math.max(snapshotSeq, highestSeq(stored)));
    return new ProjectSession(
      options,
      project,
      history,
      { ...manifest, snapshotSeq },
      entries.length,
      logEndsMidLine,
    );
  }

  // Read-only members.

  get project(): Project {
    return this.currentProject;
  }

  get history(): HistoryState {
    return this.currentHistory;
  }

  get canUndo(): boolean {
    return listsOf(this.currentHistory).undoable.length > 0;
  }

  get canRedo(): boolean {
    return listsOf(this.currentHistory).redoable.length > 0;
  }

  get savePoints(): readonly SavePoint[] {
    return this.manifest.savePoints;
  }

  get currentSeq(): number {
    return currentSeqOf(this.currentHistory);
  }

  get dirtySinceSave(): boolean {
    const points = this.manifest.savePoints;
    const last = points[points.length - 1];
    return this.currentSeq > (last ? last.seq : 0);
  }

  /** Entries not yet in "history.ndjson". */
  get pending(): number {
    return entryCount(this.currentHistory) - this.log.written;
  }

  get now(): IsoTime {
    return this.clock();
  }

  // Writing members: each waits for the ones before it, the deferred write included.

  // `taken` runs once the change is in `project` and `history`, before it is written: the
  // screen can show it without waiting for the disk.

  edit(op: Operation, options: EditOptions = {}, taken?: () => void): Promise<void> {
    return this.queue.run(() => this.applyEdit(op, options, taken));
  }

  undo(taken?: () => void): Promise<boolean> {
    return this.queue.run(() =>
      this.step(undoStep(this.currentProject, this.currentHistory, this.now), taken),
    );
  }

  redo(taken?: () => void): Promise<boolean> {
    return this.queue.run(() =>
      this.step(redoStep(this.currentProject, this.currentHistory, this.now), taken),
    );
  }

  /** Writes what may be written now and arranges the write of a held-back entry. */
  save(): Promise<void> {
    return this.queue.run(() => this.writeDue());
  }

  /** Writes every entry, none held back, and a snapshot. */
  flush(): Promise<void> {
    return this.queue.run(() => this.writeAll());
  }

  /** Replaces "history.ndjson" with the entries written so far. */
  rewriteHistory(): Promise<void> {
    return this.queue.run(() =>
      this.log.truncate(listsOf(this.currentHistory).entries, this.log.written),
    );
  }

  /** Writes the current document and then the manifest that names it. */
  writeSnapshot(): Promise<void> {
    return this.queue.run(() => this.snapshot());
  }

  writeManifest(): Promise<void> {
    return this.queue.run(() => this.storeManifest());
  }

  /**
   * The list with the previews of all but the newest save points that have one taken away,
   * their files removed; the manifest is left as it is.
   */
  podarPrevias(list: readonly SavePoint[]): Promise<SavePoint[]> {
    return this.queue.run(() => this.prunePreviewFiles(list));
  }

  putAsset(assetId: string, bytes: Uint8Array): Promise<void> {
    return this.queue.run(() => this.options.store.write(assetPath(assetId), bytes));
  }

  readAsset(assetId: string): Promise<Uint8Array | null> {
    return this.queue.run(() => this.options.store.read(assetPath(assetId)));
  }

  setThumbnail(png: Uint8Array): Promise<void> {
    return this.queue.run(() => this.options.store.write(THUMBNAIL_PATH, png));
  }

  saveVersion(label: string, options: SaveVersionOptions = {}): Promise<SavePoint | null> {
    const at = options.now ?? this.now;
    return this.queue.run(async () => {
      await this.writeAll();
      if (!this.dirtySinceSave && this.manifest.savePoints.length > 0) return null;
      const id = newId();
      let preview: string | undefined;
      if (options.preview) {
        preview = previewPath(`${id}.${options.preview.format}`);
        await this.options.store.write(preview, options.preview.bytes);
      }
      const point: SavePoint =
        preview === undefined
          ? { id, label, at, seq: this.currentSeq }
          : { id, label, at, seq: this.currentSeq, preview };
      const savePoints = await this.prunePreviewFiles([...this.manifest.savePoints, point]);
      this.manifest = { ...this.manifest, savePoints };
      await this.storeManifest();
      return point;
    });
  }

  readVersionPreview(id: string): Promise<PreviewImage | null> {
    return this.queue.run(async () => {
      const point = this.findSavePoint(id);
      if (!isPreviewPath(point?.preview)) return null;
      const bytes = await this.options.store.read(point.preview);
      return bytes === null ? null : { bytes, mime: previewMimeType(point.preview) };
    });
  }

  /** Returns the document to a save point with one new, undoable edit. */
  restoreVersion(id: string): Promise<boolean> {
    return this.queue.run(async () => {
      const point = this.findSavePoint(id);
      if (!point) return false;
      const batch = restoreBatch(this.currentHistory.entries, point.seq, `Volver a ${point.label}`);
      if (!batch) return false;
      await this.applyEdit(batch, {});
      return true;
    });
  }

  renameVersion(id: string, label: string): Promise<void> {
    return this.queue.run(async () => {
      const savePoints = this.manifest.savePoints.map((point) =>
        point.id === id ? { ...point, label } : point,
      );
      this.manifest = { ...this.manifest, savePoints };
      await this.storeManifest();
    });
  }

  deleteVersion(id: string): Promise<void> {
    return this.queue.run(async () => {
      const point = this.findSavePoint(id);
      if (point?.preview !== undefined) await this.removePreviewFile(point.preview);
      const savePoints = this.manifest.savePoints.filter((p) => p.id !== id);
      this.manifest = { ...this.manifest, savePoints };
      await this.storeManifest();
    });
  }

  /** Replaces where the project lives, in memory only. */
  setLocation(location: ProjectLocation): void {
    this.currentProject = { ...this.currentProject, storage: location };
  }

  /** The bytes of a project file of everything the workspace holds, written out first. */
  pack(): Promise<Uint8Array> {
    return this.queue.run(async () => {
      await this.writeAll();
      const { store } = this.options;
      const assets = await readFolder(store, ASSETS_FOLDER);
      // The log's bytes, not its entries: the packer keeps the lines that are already as it
      // would write them, so a long history is neither parsed into memory nor encoded again.
      const logBytes = await (store.readText?.(HISTORY_PATH) ?? store.read(HISTORY_PATH));
      const history = logBytes === null ? [] : await this.packableLog(logBytes);
      const previews = await readFolder(store, VERSIONS_FOLDER);
      const thumbnail = await store.read(THUMBNAIL_PATH);
      return this.options.packProject({
        manifest: this.manifest,
        document: withoutStorage(this.currentProject),
        history,
        historyAsWritten: history instanceof Uint8Array ? history.length : 0,
        assets,
        thumbnail,
        previews,
      });
    });
  }

  /**
   * The log's bytes as packing writes them, parsed only past the lines the last pack of the
   * same file found so: a long history is not read again line by line at every save.
   */
  private async packableLog(bytes: Uint8Array): Promise<Uint8Array> {
    const { replacements } = this.log;
    const known = this.packedLog;
    const asWritten =
      known?.replacements === replacements && known.length <= bytes.length ? known.length : 0;
    const normalized = await normalizeHistoryBytesInSlices(bytes, nextTask, SLICE_MS, asWritten);
    if (normalized === bytes) this.packedLog = { replacements, length: bytes.length };
    return normalized;
  }

  // Steps run inside the queue. None of them queues again.

  private async applyEdit(op: Operation, options: EditOptions, taken?: () => void): Promise<void> {
    const step: EditStep = recordEdit(this.currentProject, this.currentHistory, op, {
      ...options,
      now: options.now ?? this.now,
    });
    this.take(step);
    tell(taken);
    if (step.coalesced) {
      const count = entryCount(this.currentHistory);
      if (lastEntry(this.currentHistory)!.seq <= this.manifest.snapshotSeq) {
        this.snapshotBehind = true;
      }
      if (this.log.written >= count) {
        // The entry merged into was written already: take it back out; it is held back again.
        await this.log.truncate(listsOf(this.currentHistory).entries, count - 1);
      }
    }
    await this.writeDue();
  }

  private async step(step: UndoRedoStep | null, taken?: () => void): Promise<boolean> {
    if (step === null) return false;
    this.take(step);
    tell(taken);
    await this.writeDue();
    return true;
  }

  private take(step: { project: Project; history: HistoryState }): void {
    this.currentProject = step.project;
    this.currentHistory = step.history;
  }

  /** `save`: appends what may be written, snapshots when due, defers a held-back entry. */
  private async writeDue(): Promise<void> {
    const now = this.now;
    const n = flushableCount(this.currentHistory, now);
    if (this.log.needsWrite(n)) await this.writeLog(n);
    if (snapshotDue(this.currentHistory, this.manifest.snapshotSeq)) await this.snapshot();
    const until = heldBackUntil(this.currentHistory, now);
    if (until !== null) this.deferWrite(until - Date.parse(now));
  }

  /** `flush`: every entry, and a snapshot in every case. */
  private async writeAll(): Promise<void> {
    this.deferredWrite.cancel();
    const count = entryCount(this.currentHistory);
    if (this.log.needsWrite(count)) await this.writeLog(count);
    await this.snapshot();
  }

  private async writeLog(n: number): Promise<void> {
    // The snapshot must hold a merged entry's final form before that entry reaches the log.
    if (this.snapshotBehind) await this.snapshot();
    await this.log.writeUpTo(listsOf(this.currentHistory).entries, n);
  }

  private async snapshot(): Promise<void> {
    const updatedAt = this.now;
    const snapshotSeq = this.currentSeq;
    const document = encodeSnapshot(withoutStorage(this.currentProject), snapshotSeq);
    await this.options.store.write(DOCUMENT_PATH, document);
    // Only now does the manifest in memory describe the snapshot on disk.
    this.manifest = { ...this.manifest, updatedAt, snapshotSeq };
    this.snapshotBehind = false;
    await this.storeManifest();
  }

  private async storeManifest(): Promise<void> {
    await this.options.store.write(MANIFEST_PATH, encodeText(encodeManifest(this.manifest)));
  }

  /** `document`: the bundle's document without the key that names its newest entry. */
  private async hydrate(
    bundle: ProjectBundle,
    document: StoredDocument,
    staged?: StagedHistory,
  ): Promise<void> {
    const { store } = this.options;
    const snapshotSeq = this.manifest.snapshotSeq;
    // Check every name before the first write, so a refused file leaves the workspace alone.
    // The bytes are taken one file at a time as they are written: a bundle may read them from
    // its file only when asked, and then holds none of them.
    const assets = Object.keys(bundle.assets).map((id) => [assetPath(id), id] as const);
    const previews = Object.keys(bundle.previews).map((name) => [previewPath(name), name] as const);
    // The document goes last and the old one is taken away first: until every file of the
    // bundle is in, the workspace is incomplete and reopening it answers null, rather than
    // replaying the old log onto the new document (or the new log onto the old one).
    await store.remove(DOCUMENT_PATH);
    await this.storeManifest();
    if (bundle.historyLines && staged?.size === bundle.historyLines.length) {
      await this.log.adoptStaged(staged, bundle.historyLines, this.log.written);
    } else if (bundle.historyLines) {
      await this.log.replaceWithLines(bundle.historyLines, this.log.written);
    } else await this.log.replace(this.currentHistory.entries);
    for (const [path, id] of assets) await store.write(path, bundle.assets[id]);
    if (bundle.thumbnail) await store.write(THUMBNAIL_PATH, bundle.thumbnail);
    for (const [path, name] of previews) await store.write(path, bundle.previews[name]);
    await store.write(DOCUMENT_PATH, encodeSnapshot(document, snapshotSeq));
  }

  /** Keeps the previews of the newest save points; removes the files of the older ones. */
  private async prunePreviewFiles(list: readonly SavePoint[]): Promise<SavePoint[]> {
    const { savePoints, removedPreviews } = prunePreviews(list);
    for (const path of removedPreviews) await this.removePreviewFile(path);
    return savePoints;
  }

  private async removePreviewFile(path: string): Promise<void> {
    if (!isPreviewPath(path)) return;
    try {
      await this.options.store.remove(path);
    } catch {
      // A preview file left behind costs only space; the save point list stays right.
    }
  }

  private findSavePoint(id: string): SavePoint | undefined {
    return this.manifest.savePoints.find((point) => point.id === id);
  }

  private deferWrite(delayMs: number): void {
    this.deferredWrite.arrange(delayMs, () => {
      this.queue
        .run(async () => {
          if (this.pending > 0) await this.writeDue();
        })
        // Nobody waits for this write; the entry stays pending and the next write takes it.
        .catch(() => undefined);
    });
  }
}

async function readCheckedWorkspace(options: SessionOptions): Promise<StoredWorkspace | null> {
  const check = options.checkWorkspace;
  if (!check) return readWorkspace(options.store);
  let stored: StoredWorkspace | null;
  try {
    stored = await readWorkspace(options.store);
  } catch (error) {
    throw error instanceof SyntaxError ? check.unreadable(error) : error;
  }
  if (stored === null) return null;
  const checked = check.check({
    manifest: stored.manifest,
    document: stored.document,
    entries: stored.entries,
  });
  return { ...stored, ...checked };
}
