// Making the session to open, and the steps every way of opening takes with it.
import { ProjectSession, stageHistoryLines, type StagedHistory } from "../../history";
import type { Project, ProjectLocation } from "../../model";
import { unpackProjectAsync, type ProjectBundle } from "../../project";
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
  // A long history is written into the workspace while the rest of its file is still read.
  // Set from the unpacking's callback, which the compiler cannot see run.
  let staging = null as Promise<Staging | null> | null;
  let bundle: ProjectBundle;
  try {
    bundle = await unpackProjectAsync(bytes, {
      historyInflated: (projectId, lines) => {
        staging = stageInWorkspace(c, projectId, lines);
      },
    });
  } catch (error) {
    await (await staging)?.discard();
    throw error;
  }
  const staged = (await staging)?.staged;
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

interface Staging {
  readonly staged: StagedHistory;
  /** Takes the staged lines back out, and the folder made for them; never fails. */
  discard(): Promise<void>;
}

/** Null when the workspace cannot be reached: the session then writes the history itself. */
async function stageInWorkspace(
  c: ControllerState,
  projectId: string,
  lines: Uint8Array,
): Promise<Staging | null> {
  try {
    // A refused file leaves no folder where there was none.
    const existed = (await c.host.listWorkspaces()).includes(projectId);
    const store = await c.host.storeFor(projectId);
    const staged = stageHistoryLines(store, lines);
    return {
      staged,
      discard: async () => {
        try {
          await staged.discard();
          if (!existed) await store.destroy();
        } catch {
          // What is left is a file no listing shows, replaced by the next open of the project.
        }
      },
    };
  } catch {
    return null;
  }
}

export async function sessionFromDrive(c: ControllerState, fileId: string): Promise<OpenedSession> {
  let guard: GuardedStore | null = null;
  const session = await c.cloud!.openDriveProject(c.account.handle, fileId, {
    memoria: c.account.memoria,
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
