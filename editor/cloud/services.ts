// The cloud functions the session controller calls, in the shape it expects.
import type { CloudServices } from "../shell";
import type { DriveAccount } from "./account";
import {
  DriveSync,
  fetchAccountInfo,
  listDriveProjects,
  openDriveProject,
  trashDriveProject,
} from "./driveSync";
import type { DriveFileMemory } from "./driveStore";
import { noticeForStatus } from "./notices";

export const CLOUD_SERVICES: CloudServices<DriveAccount> = {
  attach: (session, account, memoria, options) =>
    DriveSync.attach(session, account, memoria as unknown as DriveFileMemory, options),
  fetchAccountInfo,
  listDriveProjects,
  trashDriveProject,
  openDriveProject: (account, fileId, options) =>
    openDriveProject(account, fileId, {
      ...options,
      memoria: options.memoria as unknown as DriveFileMemory,
    }),
  noticeForStatus,
};
