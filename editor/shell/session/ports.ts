// What the controller needs of the cloud, import and export subsystems, written as the
// shapes it calls. Those subsystems implement them; the root wires them in.
import type { HistoryStaging, ProjectSession, WorkspaceStore } from "../../history";
import type { AspectRatio, MusicCatalogue, Orientation } from "../../model";

/** One song or album found in a catalogue, as the release search gives it. */
export interface SearchResult {
  readonly provider: MusicCatalogue;
  readonly providerId: string;
  readonly kind: "song" | "album";
  readonly title: string;
  readonly artist: string;
  readonly album: string | null;
  readonly releaseDate: string | null;
  readonly durationMs: number | null;
  readonly genre: string | null;
  readonly artworkTemplate: string | null;
  readonly externalUrl: string | null;
}

/** An export as the export dialog asks for it; the host's export tools check the format. */
export interface ExportRequest {
  format: "png" | "jpeg" | "webp" | "gif";
  ratio: AspectRatio;
  orientation: Orientation;
  longestSide?: number;
  quality?: number;
  fps?: number;
  loopDurationMs?: number;
}

export type SyncStatus =
  | { kind: "synced"; at: number }
  | { kind: "pending" }
  | { kind: "uploading" }
  | { kind: "offline"; since: number; attempts: number }
  | { kind: "conflict"; error: unknown }
  | { kind: "auth" }
  | { kind: "local"; reason: string };

export type SyncStatusKind = SyncStatus["kind"];

export interface SyncNotice {
  level: "ok" | "info" | "warning" | "danger";
  headline: string;
  detail: string;
  action: "none" | "retryNow" | "resolveConflict" | "signIn";
  persistent: boolean;
}

export interface DriveAccountInfo {
  displayName: string | null;
  emailAddress: string | null;
  photoLink: string | null;
}

export type ConflictChoice =
  { kind: "keepLocal" } | { kind: "keepRemote" } | { kind: "keepBoth"; name: string };

export interface DriveListItem {
  fileId: string;
  name: string;
  modifiedAt: string;
  sizeBytes: number | null;
}

/** The per-project Drive records the controller touches. */
export interface DriveFileMemoryLike {
  forgetFile(fileId: string): Promise<void>;
  all(): Promise<
    | ReadonlyMap<string, { fileId: string; headRevisionId?: string | null }>
    | Readonly<Record<string, { fileId: string; headRevisionId?: string | null }>>
  >;
}

/** The open project's upload binding. */
export interface UploadBinding {
  readonly status: SyncStatus;
  markDirty(): void;
  /** Runs the pending upload to its end; once stopped, only waits for the one under way. */
  flush(): Promise<void>;
  /** Starts nothing more; the upload under way still ends and adopts its file. */
  stop(): void;
  resolve(choice: ConflictChoice): Promise<void>;
}

/** The cloud subsystem's functions, with the signed-in account as an opaque handle. */
export interface CloudServices<Account = unknown> {
  attach(
    session: ProjectSession,
    account: Account,
    memoria: DriveFileMemoryLike,
    options: { onStatus: (status: SyncStatus) => void },
  ): UploadBinding;
  fetchAccountInfo(account: Account): Promise<DriveAccountInfo>;
  listDriveProjects(account: Account): Promise<DriveListItem[]>;
  trashDriveProject(account: Account, fileId: string): Promise<void>;
  openDriveProject(
    account: Account,
    fileId: string,
    options: {
      memoria: DriveFileMemoryLike;
      store: (projectId: string) => Promise<WorkspaceStore>;
      /** Stages the file's history into its workspace while the file is read. */
      staging?: HistoryStaging;
      appVersion: string;
    },
  ): Promise<ProjectSession>;
  noticeForStatus(status: SyncStatus, now: number): SyncNotice;
}
