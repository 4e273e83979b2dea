import { useState, useSyncExternalStore } from "react";
import { SessionController, type SessionControllerOptions } from "./controller";
import type { SessionApi } from "./types";

/**
 * The application root's one controller for the life of the interface, and its api as it is
 * now; the component renders again after every change.
 */
export function useSessionController(options: () => SessionControllerOptions): SessionApi {
  const [controller] = useState(() => new SessionController(options()));
  return useSyncExternalStore(
    (listener) => controller.subscribe(listener),
    () => controller.api,
  );
}
