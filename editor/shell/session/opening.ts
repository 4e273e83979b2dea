// Making the session to open, and the steps every way of opening takes with it.
import {
  ProjectSession,
  stageInflatedHistory,
  type HistoryStaging,
  type StagedHistory,
  type WorkspaceStore,
} from "../../history";
import type { Project, ProjectLocation } from "../../model";
import { unpackStaged } from "../../project";
import { NOT_SIGNED_IN_REASON } from "./driveBinding";
import type { GuardedStore } from "./guardedStore";
import type { ControllerState, OpenedSession } from "./state";

export const localLocation = (path: string): ProjectLocation => ({
  kind: "local",
  path,
  reason: NOT_SIGNED_IN_REASON,
});

/**
 * Brings the open project to rest before another session is made: the queued edits land,
 * a pending upload finishes and every held-back entry is written. The open session stays
 * usable in case the new one cannot be made.
 */
export async function settleOpen(
  c: Pick<ControllerState, "session" | "chain" | "binding">,
): Promise<void> {
  const session = c.session;
  if (!session) return;
  await c.chain.idle;
  if (c.binding.uploading) await c.binding.flush().catch(() => undefined);
  // A failure here means the disk refuses writes; the new session cannot do better.
  await session.flush().catch(() => undefined);
}

export async function startSession(c: ControllerState, project: Project): Promise<OpenedSession> {
  const guard = await c.guardedStore(project.id);
  await settleOpen(c);
  const session = await ProjectSession.start(project, c.sessionOptions(guard));
  return { session, guard };
}

export async function sessionFromFile(c: ControllerState, path: string): Promise<OpenedSession> {
  const bytes = await c.host.readProjectFile(path);
  const { bundle, staged } = await unpackStaged(bytes, new EarlyHistory(c));
  const guard = await c.guardedStore(bundle.manifest.projectId);
  await settleOpen(c);
  const session = await ProjectSession.fromBundle(
    bundle,
    localLocation(path),
    c.sessionOptions(guard),
    staged,
  );
  return { session, guard };
}

/**
 * A file's history inflated into its workspace by the host while the page reads the same
 * lines: for a long history, sending the inflated lines over was most of the wait.
 */
class EarlyHistory implements HistoryStaging {
  /** Settles once the writing is under way, or given up: then the session writes the lines. */
  private started: Promise<void> = Promise.resolve();
  private staged: StagedHistory | null = null;
  private store: WorkspaceStore | null = null;
  private existed = true;

  constructor(private readonly c: ControllerState) {}

  readonly found = (projectId: string, deflated: Uint8Array, size: number): void => {
    this.started = this.start(projectId, deflated, size);
  };

  async stagedAs(lines: Uint8Array | undefined): Promise<StagedHistory | undefined> {
    await this.started;
    if (!this.staged) return undefined;
    if (this.staged.size === lines?.length) return this.staged;
    await this.discard();
    return undefined;
  }

  /** Also removes the folder made for the lines. */
  async discard(): Promise<void> {
    await this.started;
    try {
      await this.staged?.discard();
      if (this.store && !this.existed) await this.store.destroy();
    } catch {
      // What is left is a file no listing shows, replaced by the next open of the project.
    }
  }

  private async start(projectId: string, deflated: Uint8Array, size: number): Promise<void> {
    try {
      // A refused file leaves no folder where there was none.
      this.existed = (await this.c.host.listWorkspaces()).includes(projectId);
      this.store = await this.c.host.storeFor(projectId);
      this.staged = stageInflatedHistory(this.store, deflated, size);
    } catch {
      // The workspace cannot be reached ahead of the session, which then writes the lines.
    }
  }
}

export async function sessionFromDrive(c: ControllerState, fileId: string): Promise<OpenedSession> {
  let guard: GuardedStore | null = null;
  const session = await c.cloud!.openDriveProject(c.account.handle, fileId, {
    memoria: c.account.memoria,
    staging: new EarlyHistory(c),
    store: async (projectId) => {
      const made = await c.guardedStore(projectId);
      await settleOpen(c);
      guard = made;
      return made;
    },
    appVersion: c.appVersion,
  });
  if (!guard) throw new Error("Drive no ha abierto ningún espacio de trabajo");
  return { session, guard };
}

/** The project's workspace as it was left, or null when it holds none. */
export async function sessionFromWorkspace(
  c: ControllerState,
  projectId: string,
): Promise<OpenedSession | null> {
  // Opening a store makes its folder: only a workspace that exists is asked.
  if (!(await c.host.listWorkspaces()).includes(projectId)) return null;
  const guard = await c.guardedStore(projectId);
  // The workspace is read below: the open session must have written everything first.
  await settleOpen(c);
  const session = await ProjectSession.reopen({ kind: "unsaved" }, c.sessionOptions(guard));
  return session ? { session, guard } : null;
}

/** The opening steps: load its images, open it, bind its upload, record it as a recent. */
export async function openSteps(
  c: ControllerState,
  opened: OpenedSession,
  record = true,
): Promise<void> {
  // Screens first see the project with its images already in the store: a preview drawn
  // before would stay without them.
  await c.images.load(opened.session);
  c.makeOpen(opened);
  await c.binding.bind();
  if (record) await c.recents.record(opened.session);
}
