// The open project's binding to its Drive file, and the project-level Drive operations.
import { ProjectSession, type HistoryStaging, type WorkspaceStore } from "../history";
import type { ProjectLocation } from "../model";
import { packProject, unpackStaged, workspaceCheck } from "../project";
import type { DriveAccount } from "./account";
import {
  createProjectFile,
  downloadDriveFile,
  driveFileName,
  getAccountInfo,
  getDriveFile,
  listFolder,
  remoteOf,
  trashDriveFile,
  uploadProject,
} from "./driveClient";
import type { DriveFileMemory } from "./driveStore";
import type { DriveAccountInfo, DriveFile, RemoteRef } from "./driveTypes";
import type { DriveConflictError } from "./errors";
import { UploadQueue, type QueueTimers, type SyncStatus } from "./uploadQueue";

const EPOCH_ISO = new Date(0).toISOString();

export type ConflictChoice =
  { kind: "keepLocal" } | { kind: "keepRemote" } | { kind: "keepBoth"; name: string };

export interface ConflictInfo {
  fileId: string;
  remoteModifiedAt: string;
  expectedRevision: string | null;
  remoteRevision: string | null;
  remoteSize: number | null;
}

export interface DriveListItem {
  fileId: string;
  name: string;
  modifiedAt: string;
  sizeBytes: number | null;
}

export interface AttachOptions {
  onStatus?: (status: SyncStatus) => void;
  /** Test seams; the system clock and timers otherwise. */
  now?: () => number;
  timers?: QueueTimers;
}

/** The records of "drive.json" a binding reads and writes. */
type Memory = Pick<DriveFileMemory, "recall" | "remember">;

export class DriveSync {
  readonly session: ProjectSession;
  readonly account: DriveAccount;
  readonly memoria: Memory;
  remote: RemoteRef | null;
  readonly queue: UploadQueue;
  /** Whether `remote` has been read from the location or the records yet. */
  private remoteKnown: boolean;

  private constructor(
    session: ProjectSession,
    account: DriveAccount,
    memoria: Memory,
    options: AttachOptions,
  ) {
    this.session = session;
    this.account = account;
    this.memoria = memoria;
    const location = session.project.storage;
    this.remote =
      location.kind === "drive"
        ? {
            fileId: location.fileId,
            headRevisionId: location.headRevisionId,
            modifiedTime: location.lastSyncedAt,
          }
        : null;
    this.remoteKnown = location.kind === "drive";
    this.queue = new UploadQueue({
      snapshot: () => session.pack(),
      push: (bytes) => this.push(bytes),
      onUploaded: (file) => this.adoptRemote(file),
      onStatus: options.onStatus,
      now: options.now,
      timers: options.timers,
    });
  }

  static attach(
    session: ProjectSession,
    account: DriveAccount,
    memoria: Memory,
    options: AttachOptions = {},
  ): DriveSync {
    const sync = new DriveSync(session, account, memoria, options);
    // A project not yet in Drive goes up two seconds later; a Drive project waits for a change.
    if (session.project.storage.kind !== "drive") sync.queue.markDirty();
    return sync;
  }

  get status(): SyncStatus {
    return this.queue.current;
  }

  get hasPendingWork(): boolean {
    return this.queue.hasPendingWork;
  }

  markDirty(): void {
    this.queue.markDirty();
  }

  flush(): Promise<void> {
    return this.queue.flush();
  }

  stop(): void {
    this.queue.stop();
  }

  private async knownRemote(): Promise<RemoteRef | null> {
    if (!this.remoteKnown) {
      const record = await this.memoria.recall(this.session.project.id);
      // An upload may have adopted a file meanwhile; that one wins.
      if (!this.remoteKnown) {
        this.remote = record
          ? {
              fileId: record.fileId,
              headRevisionId: record.headRevisionId,
              modifiedTime: EPOCH_ISO,
            }
          : null;
        this.remoteKnown = true;
      }
    }
    return this.remote;
  }

  async push(bytes: Uint8Array, force = false): Promise<DriveFile> {
    const remote = await this.knownRemote();
    const auth = await this.account.session();
    const folderId = await this.account.folder();
    const project = this.session.project;
    return uploadProject(auth, {
      remote,
      folderId,
      projectId: project.id,
      name: driveFileName(project.name),
      content: bytes,
      ...(force ? { force: true } : {}),
    });
  }

  adoptRemote(file: DriveFile): void {
    this.remote = remoteOf(file);
    this.remoteKnown = true;
    const location: ProjectLocation = {
      kind: "drive",
      fileId: file.id,
      headRevisionId: file.headRevisionId,
      lastSyncedAt: file.modifiedTime,
    };
    this.session.setLocation(location);
    // The record is only a hint for the next opening; the upload itself has succeeded.
    this.memoria.remember(this.session.project.id, file.id, file.headRevisionId).catch(() => {});
  }

  async resolve(choice: ConflictChoice): Promise<void> {
    if (choice.kind === "keepLocal") {
      const file = await this.push(await this.session.pack(), true);
      this.adoptRemote(file);
      this.queue.resume();
    } else if (choice.kind === "keepBoth") {
      this.remote = null;
      this.remoteKnown = true;
      const bytes = await this.session.pack();
      const auth = await this.account.session();
      const folderId = await this.account.folder();
      const file = await createProjectFile(
        auth,
        driveFileName(choice.name),
        this.session.project.id,
        folderId,
        bytes,
      );
      this.adoptRemote(file);
      this.queue.resume();
    }
  }
}

export function conflictInfo(error: DriveConflictError): ConflictInfo {
  return {
    fileId: error.fileId,
    remoteModifiedAt: error.remote.modifiedTime,
    expectedRevision: error.expectedRevision,
    remoteRevision: error.remote.headRevisionId,
    remoteSize: error.remote.size,
  };
}

const two = (n: number): string => String(n).padStart(2, "0");

export function conflictCopyName(projectName: string, date: Date): string {
  const stamp = `${two(date.getDate())}-${two(date.getMonth() + 1)} ${two(date.getHours())}:${two(date.getMinutes())}`;
  return `${projectName} (copia de este dispositivo ${stamp})`;
}

export async function fetchAccountInfo(account: DriveAccount): Promise<DriveAccountInfo> {
  return getAccountInfo(await account.session());
}

const PROJECT_EXTENSION = ".vantile";

export async function listDriveProjects(account: DriveAccount): Promise<DriveListItem[]> {
  const auth = await account.session();
  const files = await listFolder(auth, await account.folder());
  return files
    .filter((f) => f.name.toLowerCase().endsWith(PROJECT_EXTENSION))
    .map((f) => ({
      fileId: f.id,
      name: f.name.slice(0, -PROJECT_EXTENSION.length),
      modifiedAt: f.modifiedTime,
      sizeBytes: f.size,
    }));
}

export async function trashDriveProject(account: DriveAccount, fileId: string): Promise<void> {
  await trashDriveFile(await account.session(), fileId);
}

export interface OpenDriveOptions {
  memoria: Pick<DriveFileMemory, "remember">;
  store: (projectId: string) => Promise<WorkspaceStore>;
  /** Stages the file's history into its workspace while the file is read. */
  staging?: HistoryStaging;
  appVersion: string;
}

/** Opens a Drive file as the project session, bound to the revision read before the bytes. */
export async function openDriveProject(
  account: DriveAccount,
  fileId: string,
  options: OpenDriveOptions,
): Promise<ProjectSession> {
  const auth = await account.session();
  // Metadata first: a change made while the bytes download then shows as a newer revision at
  // the next upload, instead of being overwritten unseen.
  const meta = await getDriveFile(auth, fileId);
  const bytes = await downloadDriveFile(auth, fileId);
  const { bundle, staged } = await unpackStaged(bytes, options.staging);
  const store = await options.store(bundle.manifest.projectId);
  const session = await ProjectSession.fromBundle(
    bundle,
    {
      kind: "drive",
      fileId,
      headRevisionId: meta.headRevisionId,
      lastSyncedAt: meta.modifiedTime,
    },
    {
      store,
      appVersion: options.appVersion,
      packProject: (b) => packProject(b),
      checkWorkspace: workspaceCheck,
    },
    staged,
  );
  await options.memoria.remember(session.project.id, fileId, meta.headRevisionId);
  return session;
}
