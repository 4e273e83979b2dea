import type { Bridge } from "./bridge";
import { COMMANDS } from "./keys";

/** The program's own commands of the native host. */
export class HostCommands {
  constructor(private readonly bridge: Bridge) {}

  /** The project file waiting to be opened, taken once, or null. */
  takePendingOpen(): Promise<string | null> {
    return this.bridge.call<string | null>(COMMANDS.takePendingOpen);
  }

  /** Opens a ".vantile" path and "<path>.tmp" to the file-system service. */
  async grantProjectFile(path: string): Promise<void> {
    await this.bridge.call(COMMANDS.allowProjectFile, { path });
  }

  async grantImageFile(path: string): Promise<void> {
    await this.bridge.call(COMMANDS.allowImageFile, { path });
  }

  async grantExportFile(path: string): Promise<void> {
    await this.bridge.call(COMMANDS.allowExportFile, { path });
  }

  /** Starts the loopback listener; its port. */
  oauthStart(): Promise<number> {
    return this.bridge.call<number>(COMMANDS.oauthStart);
  }

  /** Waits for the redirect; the full redirect URL. */
  oauthWait(timeoutSecs: number): Promise<string> {
    return this.bridge.call<string>(COMMANDS.oauthWait, { timeoutSecs });
  }

  async oauthCancel(): Promise<void> {
    await this.bridge.call(COMMANDS.oauthCancel);
  }

  secretGet(key: string): Promise<string | null> {
    return this.bridge.call<string | null>(COMMANDS.secretGet, { key });
  }

  async secretSet(key: string, value: string): Promise<void> {
    await this.bridge.call(COMMANDS.secretSet, { key, value });
  }

  async secretDelete(key: string): Promise<void> {
    await this.bridge.call(COMMANDS.secretDelete, { key });
  }
}
