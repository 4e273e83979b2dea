import type { Bridge } from "./bridge";
import { OPENER, PROCESS, UPDATER, WINDOW } from "./keys";

export type UpdateEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished"; data?: unknown };

export interface UpdateHandle {
  version: string;
  currentVersion: string;
  body: string | null;
  date: string | null;
  /** Downloads the signed package, checks it and installs it; events as they come. */
  downloadAndInstall(onEvent: (event: UpdateEvent) => void): Promise<void>;
}

interface CheckAnswer {
  rid: number;
  version: string;
  currentVersion: string;
  body?: string | null;
  date?: string | null;
}

/** The updater, the process, the window and the URL opener of the shell. */
export class ShellServices {
  constructor(private readonly bridge: Bridge) {}

  /** A newer version, or null when the running one is current. */
  async checkForUpdate(): Promise<UpdateHandle | null> {
    const found = await this.bridge.call<CheckAnswer | null>(UPDATER.check);
    if (!found) return null;
    const bridge = this.bridge;
    return {
      version: found.version,
      currentVersion: found.currentVersion,
      body: found.body ?? null,
      date: found.date ?? null,
      async downloadAndInstall(onEvent) {
        const ipc = bridge.ipc;
        const channel = ipc.callback((message) => onEvent(message as UpdateEvent));
        try {
          await bridge.call(UPDATER.downloadAndInstall, { rid: found.rid, onEvent: channel });
        } finally {
          ipc.unregisterCallback(channel);
        }
      },
    };
  }

  async restart(): Promise<void> {
    await this.bridge.call(PROCESS.restart);
  }

  /** Closes the window `main`, which ends the program. */
  async destroyMainWindow(): Promise<void> {
    await this.bridge.call(WINDOW.destroy, { label: "main" });
  }

  /** Opens a URL in the system browser (mailto:, tel:, http: and https: only). */
  async openUrl(url: string): Promise<void> {
    await this.bridge.call(OPENER.openUrl, { url });
  }
}
