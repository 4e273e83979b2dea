// The snapshot and the actions that the session controller hands to every screen.
import type { HistoryEntry, PreviewImage, SavePoint } from "../../history";
import type { Artboard, AspectPreset, Id, Operation, Project } from "../../model";
import type { ExportProgressLike, ExportResult, InventoryEntry, RecentEntry } from "../../project";
import type { UserMessage } from "../messages/errors";
import type {
  ConflictChoice,
  DriveAccountInfo,
  DriveListItem,
  ExportRequest,
  SearchResult,
  SyncNotice,
  SyncStatus,
} from "./ports";

/** The part of the api replaced as a whole at each refresh. */
export interface SessionState {
  readonly project: Project | null;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  readonly busy: boolean;
  readonly error: UserMessage | null;
  readonly savePoints: readonly SavePoint[];
  readonly historyEntries: readonly HistoryEntry[];
  readonly dirtySinceSave: boolean;
}

/** The copies of a project chosen for deletion. */
export interface CopySelection {
  readonly workspace: boolean;
  readonly local: boolean;
  readonly drive: boolean;
}

/** A point in fractions of the primary artboard's width and height. */
export interface DropPoint {
  readonly x: number;
  readonly y: number;
}

export interface DriveSessionApi {
  /** The host has a cloud member. */
  readonly available: boolean;
  readonly signedIn: boolean;
  readonly cuenta: DriveAccountInfo | null;
  readonly status: SyncStatus | null;
  readonly notice: SyncNotice | null;
  signIn(): Promise<void>;
  signOut(): Promise<void>;
  listProjects(): Promise<DriveListItem[]>;
  openFile(fileId: string): Promise<void>;
  deleteFile(fileId: string): Promise<void>;
  resolveConflict(choice: ConflictChoice): Promise<void>;
  flush(): Promise<void>;
}

/**
 * Busy actions never reject: a failure lands in `error` and they resolve to nothing (false
 * or null where they give a result). `edit` never rejects either.
 */
export interface SessionApi extends SessionState {
  /** Rises by one at every refresh that finds a session. */
  readonly revision: number;
  readonly selection: readonly Id[];
  /** The one selected id when exactly one element is selected. */
  readonly selected: Id | null;
  select(id: Id | null): void;
  toggleSelect(id: Id): void;
  setSelection(ids: readonly Id[]): void;
  readonly activeArtboard: Artboard | null;
  setActiveArtboard(id: Id): void;

  edit(op: Operation, mergeKey?: string | null): Promise<void>;

  readonly recents: readonly RecentEntry[];
  /** Whether the stored recents have been read at start (or failed to be). */
  readonly recentsLoaded: boolean;
  openRecent(entry: RecentEntry): Promise<void>;
  forgetRecent(projectId: string): Promise<void>;
  loadInventory(): Promise<InventoryEntry[]>;
  openKnown(entry: InventoryEntry): Promise<void>;
  deleteProject(entry: InventoryEntry, choice: CopySelection): Promise<void>;
  /** An address showing the project's thumbnail, or null; the caller revokes it. */
  readThumbnail(projectId: string): Promise<string | null>;

  create(preset?: AspectPreset): Promise<void>;
  openFile(): Promise<void>;
  openLocalFile(path: string): Promise<void>;
  saveAs(): Promise<boolean>;
  saveToDrive(): Promise<boolean>;
  undo(): Promise<void>;
  redo(): Promise<void>;
  importFromSearch(result: SearchResult, templateId: string, preset?: AspectPreset): Promise<void>;
  applyTemplate(templateId: string): Promise<void>;
  addImage(): Promise<void>;
  addImageAt(path: string, point?: DropPoint): Promise<void>;
  saveVersion(label?: string): Promise<SavePoint | null>;
  /** "Guardado " and the clock time of `at` (default now). */
  defaultSavePointLabel(at?: Date): string;
  restoreVersion(id: string): Promise<void>;
  renameVersion(id: string, label: string): Promise<void>;
  deleteVersion(id: string): Promise<void>;
  readVersionPreview(id: string): Promise<PreviewImage | null>;

  addArtboard(preset: AspectPreset): void;
  removeArtboard(id: Id): void;
  updateArtboard(id: Id, patch: Partial<Omit<Artboard, "id">>): void;
  setPrimaryArtboard(id: Id): void;
  addBackgroundImage(artboardId: Id): Promise<Id | null>;
  renameProject(name: string): void;
  setLoopDuration(ms: number): void;

  exportArtboard(
    request: ExportRequest,
    artboardName: string,
    onProgress?: (progress: ExportProgressLike) => void,
  ): Promise<ExportResult | null>;

  readonly drive: DriveSessionApi;

  /**
   * Lets the queued edits land and writes the history entry held back for merging; the window's
   * close waits for it. Never rejects.
   */
  flushPending(): Promise<void>;
}
