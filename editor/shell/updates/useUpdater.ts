import { useState, useSyncExternalStore } from "react";
import { desktopPlatform } from "../../platform";
import { UpdaterService, type UpdaterApi, type UpdaterShell } from "./updater";

/** The interface's one updater; its silent check starts as soon as it is made. */
export function useUpdater(shell?: () => UpdaterShell): UpdaterApi {
  const [service] = useState(() => new UpdaterService(shell ? shell() : desktopPlatform().shell));
  return useSyncExternalStore((listener) => service.subscribe(listener), service.api);
}
