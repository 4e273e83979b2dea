// What the user does with the Google account and the projects in Drive.
import { openSteps, sessionFromDrive } from "./opening";
import { NOT_SIGNED_IN_REASON } from "./driveBinding";
import type { ConflictChoice } from "./ports";
import type { ControllerState } from "./state";

export const DRIVE_FILE_DELETED_REASON = "lo has borrado de Drive";

export async function signIn(c: ControllerState): Promise<void> {
  const drive = c.host.drive;
  if (!drive) return;
  const account = await drive.signIn();
  if (account == null) return;
  c.account.keep(account);
  await c.binding.bindAfterSignIn();
}

export async function signOut(c: ControllerState): Promise<void> {
  c.binding.drop();
  await c.account.signOut();
  c.binding.status = c.session ? { kind: "local", reason: NOT_SIGNED_IN_REASON } : null;
  c.changed();
}

export async function openFile(c: ControllerState, fileId: string): Promise<void> {
  if (!c.account.usable) return;
  await openSteps(c, await sessionFromDrive(c, fileId));
}

/** Moves the file to the trash; the open project kept in it becomes a workspace project. */
export async function deleteFile(c: ControllerState, fileId: string): Promise<void> {
  if (!c.account.usable) return;
  const session = c.session;
  const storage = session?.project.storage;
  if (session && storage?.kind === "drive" && storage.fileId === fileId) {
    c.binding.status = { kind: "local", reason: DRIVE_FILE_DELETED_REASON };
    await c.binding.uploadEnded(c.binding.drop());
    session.setLocation({ kind: "unsaved" });
  }
  await c.cloud!.trashDriveProject(c.account.handle, fileId);
  await c.account.memoria.forgetFile(fileId);
  await c.recents.unlinkDrive(fileId);
}

export async function resolveConflict(c: ControllerState, choice: ConflictChoice): Promise<void> {
  if (choice.kind !== "keepRemote") {
    await c.binding.resolve(choice);
    return;
  }
  const storage = c.session?.project.storage;
  if (storage?.kind !== "drive") return;
  c.binding.drop();
  if (!c.account.usable) return;
  await openSteps(c, await sessionFromDrive(c, storage.fileId), false);
}
