// A controller over the real project session and folder store on the fake bridge, with
// timers and a clock the test moves by hand.
import { ProjectSession, type VersionPreview, type WorkspaceStore } from "../../history";
import { FakeClock } from "../../history/testing";
import type { Project } from "../../model";
import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import {
  DesktopHost,
  type CoverImportPort,
  type DecodedImage,
  packProject,
  unpackProject,
  type DriveHost,
  type RecentEntry,
} from "../../project";
import { SESSION_HELPERS } from "../screens/wiring";
import { SessionController, type SessionControllerOptions } from "./controller";
import type {
  CloudServices,
  ConflictChoice,
  DriveFileMemoryLike,
  SyncStatus,
  UploadBinding,
} from "./ports";

export const T0 = Date.UTC(2026, 11, 16, 9, 30);
export const HOME = "/home/ana";
export const LOCAL = "/local/com.vantile.app";

export const enc = (text: string): Uint8Array => new TextEncoder().encode(text);

/** Lets every pending promise and bridge call run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 30; i++) await new Promise((resolve) => setImmediate(resolve));
}

/** The history's fake timeline, starting at T0, letting bridge calls run between timers. */
export class ManualTimers extends FakeClock {
  constructor() {
    super(T0, settle);
  }
}

/**
 * The desktop host without Skia: an "image" is the text "IMG <w>x<h>", thumbnails and
 * previews are fixed bytes.
 */
export class TestHost extends DesktopHost {
  readonly stored = new Map<string, DecodedImage>();
  thumbnails = 0;
  port: CoverImportPort | null = null;

  override async decodeImage(bytes: Uint8Array): Promise<DecodedImage | null> {
    const match = /^IMG (\d+)x(\d+)$/.exec(new TextDecoder().decode(bytes));
    if (!match) return null;
    return {
      image: {} as DecodedImage["image"],
      width: Number(match[1]),
      height: Number(match[2]),
    };
  }

  override putImage(id: string, image: DecodedImage): void {
    this.stored.set(id, image);
  }

  override async updateThumbnail(session: ProjectSession): Promise<void> {
    this.thumbnails += 1;
    await session.setThumbnail(enc("PNG"));
  }

  override async renderVersionPreview(_project: Project): Promise<VersionPreview | null> {
    return { bytes: enc("PREVIEW"), format: "png" };
  }

  override async importPort(): Promise<CoverImportPort> {
    if (!this.port) throw new Error("sin puerto de importación");
    return this.port;
  }
}

/** The per-project Drive records of the fake host, kept as the real ones are. */
export interface FakeMemoria extends DriveFileMemoryLike {
  /** File id by project id. */
  readonly records: Map<string, string>;
  remember(projectId: string, fileId: string): Promise<void>;
}

export class FakeBinding implements UploadBinding {
  status: SyncStatus = { kind: "synced", at: 0 };
  dirty = 0;
  flushes = 0;
  stopped = false;
  /** While set, a flush waits for it. */
  gate: Promise<void> | null = null;
  readonly resolved: ConflictChoice[] = [];
  /** Settles when the upload under way ends. */
  private uploading: Promise<void> | null = null;

  constructor(
    readonly session: ProjectSession,
    private readonly memoria: DriveFileMemoryLike,
    private readonly onStatus: (status: SyncStatus) => void,
  ) {}

  /**
   * Starts an upload to `fileId` that ends when `finish` is called. As the real binding's,
   * its outcome is adopted even after a stop: the project goes onto the file and the file is
   * recorded.
   */
  startUpload(fileId: string): { finish(): void } {
    let finish!: () => void;
    const ended = new Promise<void>((resolve) => (finish = resolve)).then(async () => {
      this.session.setLocation({
        kind: "drive",
        fileId,
        headRevisionId: "r2",
        lastSyncedAt: new Date(T0).toISOString(),
      });
      await (this.memoria as Partial<FakeMemoria>).remember?.(this.session.project.id, fileId);
      this.uploading = null;
      this.report({ kind: "synced", at: 2 });
    });
    this.uploading = ended;
    this.report({ kind: "uploading" });
    return { finish };
  }

  report(status: SyncStatus): void {
    this.status = status;
    this.onStatus(status);
  }

  markDirty(): void {
    this.dirty += 1;
    this.report({ kind: "pending" });
  }

  async flush(): Promise<void> {
    this.flushes += 1;
    if (this.gate) await this.gate;
    while (this.uploading) await this.uploading;
    // A stopped binding uploads nothing more.
    if (!this.stopped) this.report({ kind: "synced", at: 1 });
  }

  stop(): void {
    this.stopped = true;
  }

  async resolve(choice: ConflictChoice): Promise<void> {
    this.resolved.push(choice);
  }
}

export class FakeCloud implements CloudServices {
  readonly bindings: FakeBinding[] = [];
  readonly trashed: string[] = [];
  driveNames: string[] = [];

  attach(
    session: ProjectSession,
    _account: unknown,
    memoria: DriveFileMemoryLike,
    options: { onStatus: (status: SyncStatus) => void },
  ): UploadBinding {
    const binding = new FakeBinding(session, memoria, options.onStatus);
    this.bindings.push(binding);
    return binding;
  }

  async fetchAccountInfo() {
    return { displayName: "Ana", emailAddress: "ana@example.com", photoLink: null };
  }

  async listDriveProjects() {
    return this.driveNames.map((name, i) => ({
      fileId: `f${i}`,
      name,
      modifiedAt: new Date(T0).toISOString(),
      sizeBytes: null,
    }));
  }

  async trashDriveProject(_account: unknown, fileId: string): Promise<void> {
    this.trashed.push(fileId);
  }

  /** Project files "in Drive" by file id; any other id fails to download. */
  readonly files = new Map<string, Uint8Array>();

  async openDriveProject(
    _account: unknown,
    fileId: string,
    options: { store: (projectId: string) => Promise<WorkspaceStore>; appVersion: string },
  ): Promise<ProjectSession> {
    const bytes = this.files.get(fileId);
    if (!bytes) throw new Error("Drive no responde");
    const bundle = unpackProject(bytes);
    const store = await options.store(bundle.manifest.projectId);
    const location = {
      kind: "drive" as const,
      fileId,
      headRevisionId: "r1",
      lastSyncedAt: new Date(T0).toISOString(),
    };
    return ProjectSession.fromBundle(bundle, location, {
      store,
      appVersion: options.appVersion,
      packProject: (b) => packProject(b),
    });
  }

  noticeForStatus(status: SyncStatus) {
    return {
      level: "info" as const,
      headline: status.kind,
      detail: "",
      action: "none" as const,
      persistent: false,
    };
  }
}

export function fakeDrive(
  account: unknown = "cuenta",
): DriveHost & { forgotten: string[]; memoria: FakeMemoria } {
  const forgotten: string[] = [];
  const records = new Map<string, string>();
  const memoria: FakeMemoria = {
    records,
    remember: async (projectId, fileId) => void records.set(projectId, fileId),
    forgetFile: async (fileId) => {
      forgotten.push(fileId);
      for (const [projectId, id] of records) if (id === fileId) records.delete(projectId);
    },
    all: async () => ({}),
  };
  return {
    forgotten,
    memoria,
    restore: async () => account,
    signIn: async () => account,
    signOut: async () => undefined,
  };
}

export interface Setup {
  bridge: FakeBridge;
  host: TestHost;
  timers: ManualTimers;
  controller: SessionController;
  cloud: FakeCloud;
}

export async function setup(
  options: {
    bridge?: FakeBridge;
    drive?: DriveHost;
    controller?: Partial<SessionControllerOptions>;
  } = {},
): Promise<Setup> {
  const bridge = options.bridge ?? (await new FakeBridge().prepare());
  await bridge.files.mkdir(HOME, true);
  const timers = new ManualTimers();
  const host = new TestHost({
    platform: createPlatform(bridge),
    drive: options.drive,
    objectUrl: (bytes, type) => `blob:${type}:${bytes.length}`,
  });
  const cloud = new FakeCloud();
  const controller = new SessionController({
    host,
    appVersion: "0.1.3",
    ...SESSION_HELPERS,
    timers,
    now: () => new Date(timers.ms),
    cloud,
    ...options.controller,
  });
  await settle();
  return { bridge, host, timers, controller, cloud };
}

export async function storedRecents(host: DesktopHost): Promise<RecentEntry[]> {
  return host.recents.load();
}

/** The workspace folder of a project on the fake bridge. */
export const workspacePath = (projectId: string, file = ""): string =>
  `${LOCAL}/projects/${projectId}${file ? `/${file}` : ""}`;

export async function readHistorySeqs(bridge: FakeBridge, projectId: string): Promise<number[]> {
  const bytes = await bridge.files.read(workspacePath(projectId, "history.ndjson"));
  return new TextDecoder()
    .decode(bytes ?? new Uint8Array())
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => (JSON.parse(line) as { seq: number }).seq);
}
