// The signed-in Google account as the controller holds it: an opaque handle for the cloud
// functions, and the name and address shown for it.
import type { PlatformHost } from "../../project";
import type { CloudServices, DriveAccountInfo, DriveFileMemoryLike, DriveListItem } from "./ports";

export interface AccountContext {
  readonly host: Pick<PlatformHost, "drive">;
  readonly cloud: CloudServices | undefined;
  ended(): boolean;
  changed(): void;
}

export class SignedInAccount {
  /** The cloud's account handle, or null. */
  handle: unknown = null;
  signedIn = false;
  cuenta: DriveAccountInfo | null = null;

  constructor(private readonly context: AccountContext) {}

  /** Signed in, with a host and cloud to reach Drive through. */
  get usable(): boolean {
    return (
      this.signedIn && this.context.host.drive !== undefined && this.context.cloud !== undefined
    );
  }

  /** The host's per-project Drive records; only with a Drive host. */
  get memoria(): DriveFileMemoryLike {
    return this.context.host.drive!.memoria as DriveFileMemoryLike;
  }

  /** The account's projects in Drive; none while Drive cannot be used. */
  listProjects(): Promise<DriveListItem[]> {
    const cloud = this.context.cloud;
    return this.usable ? cloud!.listDriveProjects(this.handle) : Promise.resolve([]);
  }

  /** Keeps the account and fetches its name and address in the background. */
  keep(account: unknown): void {
    const { cloud, ended, changed } = this.context;
    this.handle = account;
    this.signedIn = true;
    changed();
    if (!cloud) return;
    cloud.fetchAccountInfo(account).then(
      (info) => {
        if (this.handle !== account || ended()) return;
        this.cuenta = info;
        changed();
      },
      () => undefined,
    );
  }

  /** Signs out through the host when an account is kept, then forgets it. */
  async signOut(): Promise<void> {
    if (this.handle != null) await this.context.host.drive?.signOut();
    this.handle = null;
    this.signedIn = false;
    this.cuenta = null;
  }
}
