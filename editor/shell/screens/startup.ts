// The program's one host object and the session controller's helpers, wired once.
import {
  createImageElement,
  pruneSelection,
  setVisibilityOp,
  addElementOp,
  toggleInList,
} from "../../canvas";
import { CLOUD_SERVICES, desktopDriveHost } from "../../cloud";
import { desktopExportTools } from "../../export";
import { APP_VERSION, DesktopHost, type PlatformHost } from "../../project";
import type {
  CloudServices,
  EditingHelpers,
  ExportRequest,
  SessionControllerOptions,
} from "../session";
import { ARTBOARD_EXPORT, RELEASE_IMPORT } from "../session/wiring";

const EDITING: EditingHelpers = {
  setVisibilityOp,
  addElementOp,
  createImageElement,
  toggleInList,
  pruneSelection,
};

/** The controller's options for the desktop program. */
export function desktopSessionOptions(): SessionControllerOptions {
  const host = new DesktopHost({ exportTools: desktopExportTools, drive: desktopDriveHost() });
  return {
    host: host as unknown as PlatformHost<ExportRequest>,
    appVersion: APP_VERSION,
    editing: EDITING,
    importing: RELEASE_IMPORT,
    exporting: ARTBOARD_EXPORT,
    cloud: CLOUD_SERVICES as CloudServices,
  };
}
