// The program's one host object and the session controller's helpers, wired once.
import {
  createImageElement,
  pruneSelection,
  setVisibilityOp,
  addElementOp,
  toggleInList,
} from "../../canvas";
import { desktopExportTools } from "../../export";
import { APP_VERSION, DesktopHost, type PlatformHost } from "../../project";
import type { EditingHelpers, ExportRequest, SessionControllerOptions } from "../session";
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
  const host = new DesktopHost({ exportTools: desktopExportTools });
  return {
    host: host as unknown as PlatformHost<ExportRequest>,
    appVersion: APP_VERSION,
    editing: EDITING,
    importing: RELEASE_IMPORT,
    exporting: ARTBOARD_EXPORT,
  };
}
