import { useState, useSyncExternalStore } from "react";
import { desktopPlatform } from "../../platform";
import { UpdaterService, type UpdaterApi, type UpdaterShell } from "./updater";

/** The interface's one updater; its silent check starts as soon as it is made. */
export function useUpdater(shell?: () => UpdaterShell): UpdaterApi {
  const [store] = useState(() => {
    const service = new UpdaterService(shell ? shell() : desktopPlatform().shell);
    return { subscribe: (listener: () => void) => service.subscribe(listener), api: service.api };
  });
  return useSyncExternalStore(store.subscribe, store.api);
}
