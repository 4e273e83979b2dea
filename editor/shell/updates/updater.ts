// Asks the shell's updater for a newer version, installs it when the user agrees and
// restarts the program. The first check is silent: the user sees nothing unless one exists.
import type { UpdateEvent, UpdateHandle } from "../../platform";

export type UpdateState =
  | { kind: "quieto" }
  | { kind: "mirando" }
  | { kind: "aldia" }
  | { kind: "hay"; version: string; notas: string }
  | { kind: "bajando"; version: string; porcentaje: number | null }
  | { kind: "lista"; version: string }
  | { kind: "fallo"; mensaje: string };

export interface UpdaterApi {
  estado: UpdateState;
  buscar: () => void;
  instalar: () => void;
  reiniciar: () => void;
}

/** The shell's updater and process services as the updater uses them. */
export interface UpdaterShell {
  checkForUpdate(): Promise<UpdateHandle | null>;
  restart(): Promise<void>;
}

function messageOf(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === "object" && failure !== null) {
    const message = (failure as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(failure);
}

export class UpdaterService {
  private current: UpdateState = { kind: "quieto" };
  private handle: UpdateHandle | null = null;
  private readonly listeners = new Set<() => void>();
  readonly api: () => UpdaterApi;
  private snapshot: UpdaterApi | null = null;

  constructor(private readonly shell: UpdaterShell) {
    this.api = () => {
      this.snapshot ??= {
        estado: this.current,
        buscar: () => void this.check(true),
        instalar: () => void this.install(),
        reiniciar: () => void this.restart(),
      };
      return this.snapshot;
    };
    void this.check(false);
  }

  get state(): UpdateState {
    return this.current;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(state: UpdateState): void {
    this.current = state;
    this.snapshot = null;
    for (const listener of [...this.listeners]) listener();
  }

  async check(loud: boolean): Promise<void> {
    if (loud) this.set({ kind: "mirando" });
    try {
      const found = await this.shell.checkForUpdate();
      this.handle = found;
      if (found) this.set({ kind: "hay", version: found.version, notas: found.body ?? "" });
      else this.set(loud ? { kind: "aldia" } : { kind: "quieto" });
    } catch (failure) {
      this.handle = null;
      this.set(loud ? { kind: "fallo", mensaje: messageOf(failure) } : { kind: "quieto" });
    }
  }

  async install(): Promise<void> {
    const handle = this.handle;
    if (!handle) return;
    const version = handle.version;
    this.set({ kind: "bajando", version, porcentaje: null });
    let total = 0;
    let received = 0;
    try {
      await handle.downloadAndInstall((event: UpdateEvent) => {
        if (event.event === "Started") {
          total = event.data.contentLength ?? 0;
          received = 0;
        } else if (event.event === "Progress") {
          received += event.data.chunkLength;
        }
        const porcentaje = total > 0 ? Math.min(100, Math.round((received * 100) / total)) : null;
        this.set({ kind: "bajando", version, porcentaje });
      });
      this.set({ kind: "lista", version });
    } catch (failure) {
      this.set({ kind: "fallo", mensaje: messageOf(failure) });
    }
  }

  async restart(): Promise<void> {
    // Nothing waits for the restart; a refusal leaves the program as it is.
    await this.shell.restart().catch(() => undefined);
  }
}
