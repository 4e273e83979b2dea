// The workspace store a session writes through. Once the session is replaced or closed the
// store is closed and drops every write, so a late write (a deferred history entry, a
// queued edit) can neither recreate a deleted project's folder nor overwrite the history of
// the same project opened again.
import type { WorkspaceStore } from "../../history";

export interface WriteObserver {
  failed(error: unknown): void;
  succeeded(): void;
}

export class GuardedStore implements WorkspaceStore {
  private open = true;

  constructor(
    private readonly inner: WorkspaceStore,
    private readonly observer: WriteObserver,
  ) {}

  get closed(): boolean {
    return !this.open;
  }

  close(): void {
    this.open = false;
  }

  read(path: string): Promise<Uint8Array | null> {
    return this.inner.read(path);
  }

  readText(path: string): Promise<Uint8Array | null> {
    return this.inner.readText ? this.inner.readText(path) : this.inner.read(path);
  }

  list(prefix: string): Promise<string[]> {
    return this.inner.list(prefix);
  }

  write(path: string, bytes: Uint8Array): Promise<void> {
    return this.guard(() => this.inner.write(path, bytes));
  }

  append(path: string, bytes: Uint8Array): Promise<void> {
    return this.guard(() => this.inner.append(path, bytes));
  }

  rename(from: string, to: string): Promise<void> {
    return this.guard(() => this.inner.rename(from, to));
  }

  remove(path: string): Promise<void> {
    return this.open ? this.inner.remove(path) : Promise.resolve();
  }

  destroy(): Promise<void> {
    return this.open ? this.inner.destroy() : Promise.resolve();
  }

  private async guard(write: () => Promise<void>): Promise<void> {
    if (!this.open) return;
    try {
      await write();
    } catch (error) {
      if (this.open) this.observer.failed(error);
      throw error;
    }
    if (this.open) this.observer.succeeded();
  }
}
