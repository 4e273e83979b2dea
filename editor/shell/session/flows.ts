// What the user does with whole projects: create, open, save, keep versions, delete, list,
// export, and step through the history.
import type { SavePoint } from "../../history";
import { UNTITLED_NAME, createProject, uniqueName, type AspectPreset } from "../../model";
import {
  buildInventory,
  type ExportProgressLike,
  type ExportResult,
  type InventoryEntry,
  type RecentEntry,
} from "../../project";
import { defaultSavePointLabel, presetOptions } from "./helpers";
import {
  localLocation,
  openSteps,
  sessionFromDrive,
  sessionFromFile,
  sessionFromWorkspace,
  startSession,
} from "./opening";
import type { ExportRequest, UploadBinding } from "./ports";
import { NO_SELECTION, type ControllerState } from "./state";
import type { CopySelection } from "./types";

/** A project known by its copies, as the inventory or a recent names it. */
export interface KnownProject {
  projectId: string;
  name: string;
  driveFileId: string | null;
  localPath: string | null;
}

export async function create(c: ControllerState, preset?: AspectPreset): Promise<void> {
  const name = uniqueName(null, await c.recents.takenNames(() => c.account.listProjects()));
  const opened = await startSession(c, createProject({ ...presetOptions(preset), name }));
  await openSteps(c, opened);
}

export async function openLocalFile(c: ControllerState, path: string): Promise<void> {
  await openSteps(c, await sessionFromFile(c, path));
}

/** Drive first, then the workspace, then the file; a project with none left is forgotten. */
export async function openKnown(c: ControllerState, entry: KnownProject): Promise<void> {
  let driveFailure: unknown = null;
  if (entry.driveFileId && c.account.usable) {
    try {
      await openSteps(c, await sessionFromDrive(c, entry.driveFileId));
      return;
    } catch (error) {
      driveFailure = error;
    }
  }
  const reopened = await sessionFromWorkspace(c, entry.projectId);
  if (reopened) {
    await openSteps(c, reopened);
    return;
  }
  if (entry.localPath) {
    await openLocalFile(c, entry.localPath);
    return;
  }
  if (driveFailure !== null) throw driveFailure;
  await c.recents.forget(entry.projectId);
  throw new Error(`«${entry.name}» ya no está en este dispositivo`);
}

export async function openRecent(c: ControllerState, entry: RecentEntry): Promise<void> {
  const location = entry.location;
  if (location.kind === "local") {
    await openLocalFile(c, location.path);
    return;
  }
  await openKnown(c, {
    projectId: entry.projectId,
    name: entry.name,
    driveFileId: location.kind === "drive" ? location.fileId : null,
    localPath: null,
  });
}

export async function saveAs(c: ControllerState): Promise<boolean> {
  const session = c.session;
  if (!session) return false;
  const path = await c.host.pickSaveLocation(session.project.name ?? UNTITLED_NAME);
  if (!path) return false;
  const bytes = await session.pack();
  await c.host.writeProjectFile(path, bytes);
  if (session.project.storage.kind !== "drive") session.setLocation(localLocation(path));
  await c.recents.record(session);
  return true;
}

export async function saveToDrive(c: ControllerState): Promise<boolean> {
  const session = c.session;
  const drive = c.host.drive;
  if (!session || !drive) return false;
  if (!c.account.signedIn) {
    const account = await drive.signIn();
    if (account == null) return false;
    c.account.keep(account);
  }
  await c.binding.bindAfterSignIn();
  await c.binding.flush();
  await c.recents.record(session);
  return true;
}

export async function saveVersion(c: ControllerState, label?: string): Promise<SavePoint | null> {
  const session = c.session;
  if (!session) return null;
  const preview = await c.host.renderVersionPreview(session.project).catch(() => null);
  const trimmed = label?.trim() ?? "";
  const point = await session.saveVersion(
    trimmed || defaultSavePointLabel(c.now()),
    preview ? { preview } : {},
  );
  if (!point) return null;
  await c.binding.flush();
  const storage = session.project.storage;
  if (storage.kind === "local") await c.host.writeProjectFile(storage.path, await session.pack());
  await c.host.updateThumbnail(session).catch(() => undefined);
  await c.recents.record(session);
  return point;
}

export async function restoreVersion(c: ControllerState, id: string): Promise<void> {
  const session = c.session;
  if (!session) return;
  await session.restoreVersion(id);
  if (c.isCurrent(session)) await c.images.load(session);
  c.afterEdit(session);
}

export async function deleteProject(
  c: ControllerState,
  entry: InventoryEntry,
  choice: CopySelection,
): Promise<void> {
  const open = c.session;
  let stopped: UploadBinding | null = null;
  if (open && open.project.id === entry.projectId && (choice.workspace || choice.drive)) {
    stopped = c.binding.drop();
    // Nothing more of it is written: its folder is about to go.
    c.retire();
    c.selection = NO_SELECTION;
    c.chosenArtboard = null;
    c.binding.status = null;
    c.refresh();
  }
  const fileId = entry.copies.driveFileId;
  if (choice.drive && fileId) {
    await c.binding.uploadEnded(stopped);
    if (c.account.usable) await c.cloud!.trashDriveProject(c.account.handle, fileId);
    if (c.host.drive) await c.account.memoria.forgetFile(fileId);
  }
  if (choice.local && entry.copies.localPath) {
    await c.host.deleteProjectFile(entry.copies.localPath);
  }
  if (choice.workspace) await c.host.deleteWorkspace(entry.projectId);
  await c.recents.forget(entry.projectId);
}

async function confirmedDriveFiles(c: ControllerState): Promise<string[] | null> {
  if (!c.account.usable) return null;
  try {
    return (await c.account.listProjects()).map((f) => f.fileId);
  } catch {
    return null;
  }
}

// Each input is asked for at once: none depends on another.
export async function loadInventory(c: ControllerState): Promise<InventoryEntry[]> {
  const [workspaces, recents, driveFiles, driveConfirmed] = await Promise.all([
    c.host.workspaceSummaries(),
    c.host.recents.load(),
    c.host.drive ? c.account.memoria.all() : {},
    confirmedDriveFiles(c),
  ]);
  return buildInventory({ workspaces, recents, driveFiles, driveConfirmed });
}

export async function exportArtboard(
  c: ControllerState,
  request: ExportRequest,
  name: string,
  onProgress?: (progress: ExportProgressLike) => void,
): Promise<ExportResult | null> {
  const session = c.session;
  if (!session) return null;
  const project = session.project;
  const artboard = c.exporting.artboardForPreset(project, request.ratio, request.orientation, name);
  return c.host.exportArtboard(project, artboard, request, onProgress ?? (() => undefined));
}

/** Undo or redo; the upload is marked even when there was nothing to step over. */
export async function step(c: ControllerState, kind: "undo" | "redo"): Promise<void> {
  const session = c.session;
  if (!session) return;
  // The step shows before it is written, unless it brings back an image still to decode: the
  // canvas would paint it missing for a few frames.
  const taken = () => {
    if (c.isCurrent(session) && !c.images.hasUnloaded(session)) c.refresh(null);
  };
  await (kind === "undo" ? session.undo(taken) : session.redo(taken));
  if (!c.isCurrent(session)) return;
  await c.images.load(session);
  c.binding.markDirty();
}
