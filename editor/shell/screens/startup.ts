// The program's one host object and the session controller's options, wired once.
import { CLOUD_SERVICES, desktopDriveHost } from "../../cloud";
import { desktopExportTools } from "../../export";
import { APP_VERSION, DesktopHost, type PlatformHost } from "../../project";
import type { CloudServices, ExportRequest, SessionControllerOptions } from "../session";
import { SESSION_HELPERS } from "./wiring";

/** The controller's options for the desktop program. */
export function desktopSessionOptions(): SessionControllerOptions {
  const host = new DesktopHost({ exportTools: desktopExportTools, drive: desktopDriveHost() });
  return {
    host: host as unknown as PlatformHost<ExportRequest>,
    appVersion: APP_VERSION,
    ...SESSION_HELPERS,
    cloud: CLOUD_SERVICES as CloudServices,
  };
}
