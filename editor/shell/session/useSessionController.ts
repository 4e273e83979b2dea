import { useState, useSyncExternalStore } from "react";
import { SessionController, type SessionControllerOptions } from "./controller";
import type { SessionApi } from "./types";

/**
 * The application root's one controller for the life of the interface, and its api as it is
 * now; the component renders again after every change.
 */
export function useSessionController(options: () => SessionControllerOptions): SessionApi {
  const [store] = useState(() => {
    const controller = new SessionController(options());
    return {
      subscribe: (listener: () => void) => controller.subscribe(listener),
      snapshot: () => controller.api,
    };
  });
  return useSyncExternalStore(store.subscribe, store.snapshot);
}
