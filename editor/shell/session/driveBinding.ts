// The open project's upload binding: made when a project opens or an account signs in,
// stopped when the project, the account or the Drive file goes.
import type { ProjectSession } from "../../history";
import type { PlatformHost } from "../../project";
import type { SignedInAccount } from "./account";
import type { CloudServices, ConflictChoice, SyncStatus, UploadBinding } from "./ports";

export const NOT_SIGNED_IN_REASON = "no has iniciado sesión en Google";

const isUploading = (status: SyncStatus | null | undefined): boolean =>
  status?.kind === "pending" || status?.kind === "uploading";

export interface BindingContext {
  readonly host: Pick<PlatformHost, "drive">;
  readonly cloud: CloudServices | undefined;
  readonly account: SignedInAccount;
  /** The open session, or null. */
  current(): ProjectSession | null;
  isCurrent(session: ProjectSession): boolean;
  ended(): boolean;
  changed(): void;
}

export class DriveBinding {
  /** The last status the binding reported, or the local one the controller shows itself. */
  status: SyncStatus | null = null;
  private binding: UploadBinding | null = null;
  /** Identifies the current binding, so a replaced one's statuses are ignored. */
  private token: object | null = null;

  constructor(private readonly context: BindingContext) {}

  get exists(): boolean {
    return this.binding !== null;
  }

  /** Its upload is pending or running. */
  get uploading(): boolean {
    return isUploading(this.binding?.status);
  }

  markDirty(): void {
    this.binding?.markDirty();
  }

  flush(): Promise<void> {
    return this.binding?.flush() ?? Promise.resolve();
  }

  async resolve(choice: ConflictChoice): Promise<void> {
    await this.binding?.resolve(choice);
  }

  /** Stops and drops the binding; gives the stopped one. */
  drop(): UploadBinding | null {
    const binding = this.binding;
    this.binding = null;
    this.token = null;
    binding?.stop();
    return binding;
  }

  /**
   * A stopped binding still adopts the upload under way: its file becomes the project's and
   * is recorded. Deleting that file waits for it, or the upload would bring the file back.
   */
  async uploadEnded(stopped: UploadBinding | null): Promise<void> {
    // A stopped binding's flush uploads nothing more; it only waits.
    await stopped?.flush().catch(() => undefined);
  }

  /** Binds the open session, after the pending upload of the binding it replaces. */
  async bind(): Promise<void> {
    const { host, cloud, account, current, ended, changed } = this.context;
    const previous = this.binding;
    if (previous && isUploading(previous.status)) await previous.flush().catch(() => undefined);
    if (this.binding === previous) this.drop();
    const session = current();
    if (!session) return;
    if (!account.signedIn) {
      this.status = { kind: "local", reason: NOT_SIGNED_IN_REASON };
      changed();
      return;
    }
    if (!host.drive || !cloud) return;
    const token = {};
    this.token = token;
    const binding = cloud.attach(session, account.handle, account.memoria, {
      onStatus: (status) => {
        if (this.token !== token || ended()) return;
        this.status = status;
        changed();
      },
    });
    if (this.token !== token) {
      binding.stop();
      return;
    }
    this.binding = binding;
    this.status = binding.status;
    changed();
  }

  /**
   * Binds the open project for a new sign-in. A new binding marks only projects not yet in
   * Drive; a Drive project may hold changes made while signed out or while the sign-in had
   * lapsed, and would otherwise read as synced.
   */
  async bindAfterSignIn(): Promise<void> {
    const session = this.context.current();
    if (!session) return;
    await this.bind();
    if (this.context.isCurrent(session) && session.project.storage.kind === "drive") {
      this.binding?.markDirty();
    }
  }

  /**
   * A project opened while the stored account was still being restored (a file handed over
   * at start, say) was shown as signed out; now that the account is back it is kept in Drive
   * like any other. A project that went local for another reason is left alone.
   */
  async bindRestored(): Promise<void> {
    const status = this.status;
    if (this.binding || status?.kind !== "local" || status.reason !== NOT_SIGNED_IN_REASON) return;
    await this.bindAfterSignIn();
  }
}
