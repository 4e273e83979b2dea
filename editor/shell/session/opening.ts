// Making the session to open, and the steps every way of opening takes with it.
import { ProjectSession } from "../../history";
import type { Project, ProjectLocation } from "../../model";
import { unpackProjectAsync } from "../../project";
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
  const bundle = await unpackProjectAsync(bytes);
  const guard = await c.guardedStore(bundle.manifest.projectId);
  await settleOpen(c);
  const session = await ProjectSession.fromBundle(
    bundle,
    localLocation(path),
    c.sessionOptions(guard),
  );
  return { session, guard };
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
