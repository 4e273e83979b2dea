// An in-memory stand-in for the native host behind `window.__VANTILE_IPC__`, with the same
// permission list, file-system scope (the local data folder plus run-time grants) and
// command messages, for tests of everything that talks to the host. Each service lives in
// its own file beside this one; this class checks calls, routes them and owns the callbacks.
import type { InvokeOptions, VantileIpc } from "../ipc";
import { ALLOWED_SERVICE_KEYS, MAIN_WINDOW, refusal } from "../permissions";
import { FakeCommands } from "./commands";
import { FakeDialogs } from "./dialogs";
import { FakeEvents } from "./events";
import { FileBackendError, type FileBackend } from "./fileBackend";
import { fileSystemHandlers } from "./fileSystem";
import { FakeHttp, type FakeHttpHandler } from "./http";
import { FakeKeyValueStores } from "./keyValueStore";
import { MemoryFiles } from "./memoryFiles";
import { FakeShellServices, type FakeUpdate } from "./shellServices";
import {
  invalid,
  normalise,
  type Args,
  type FakeHost,
  type Handlers,
  type RecordedCall,
} from "./support";

export type { FakeHttpRequest, FakeHttpResponse } from "./http";
export type { FakeUpdate } from "./shellServices";
export type { RecordedCall } from "./support";

export interface FakeBridgeOptions {
  files?: FileBackend;
  /** The application's local data folder (workspaces live below it). */
  appLocalData?: string;
  /** The folder of the key-value store files. */
  appData?: string;
  http?: FakeHttpHandler;
  /** Label of the calling window. */
  window?: string;
  /** Address of the calling page. */
  page?: string;
}

interface Fault {
  when: (call: RecordedCall) => boolean;
  message: string;
  once: boolean;
}

const APP_ORIGIN = "vantile://localhost/";

export class FakeBridge implements VantileIpc, FakeHost {
  readonly files: FileBackend;
  readonly appLocalData: string;
  readonly appData: string;
  /** Paths opened at run time besides the local data folder. */
  readonly grants = new Set<string>();
  readonly calls: RecordedCall[] = [];
  window: string;
  page: string;

  private readonly commands = new FakeCommands();
  private readonly dialogs = new FakeDialogs();
  private readonly events = new FakeEvents();
  private readonly stores = new FakeKeyValueStores();
  private readonly httpService: FakeHttp;
  private readonly shell = new FakeShellServices();
  private readonly faults: Fault[] = [];
  private readonly callbacks = new Map<number, { fn: (payload: unknown) => void; once: boolean }>();
  private nextId = 1;
  private readonly handlers: Handlers;

  constructor(options: FakeBridgeOptions = {}) {
    this.files = options.files ?? new MemoryFiles();
    this.appLocalData = normalise(options.appLocalData ?? "/local/com.vantile.app");
    this.appData = normalise(options.appData ?? "/config/com.vantile.app");
    this.httpService = new FakeHttp(options.http);
    this.window = options.window ?? "main";
    this.page = options.page ?? `${APP_ORIGIN}index.html`;
    this.handlers = {
      ...this.commands.handlers(this),
      ...fileSystemHandlers(this),
      ...this.dialogs.handlers(this),
      ...this.stores.handlers(this),
      ...this.httpService.handlers(this),
      ...this.events.handlers(this),
      ...this.shell.handlers(this),
    };
  }

  // What tests set and read of the services.

  /** Answers of the next dialogs, in order; an empty queue answers as a cancel. */
  get dialogAnswers(): Array<string | null> {
    return this.dialogs.answers;
  }
  get dialogRequests(): Array<{ kind: "open" | "save"; options: Args }> {
    return this.dialogs.requests;
  }
  get secrets(): Map<string, string> {
    return this.commands.secrets;
  }
  get pendingOpen(): string | null {
    return this.commands.pendingOpen;
  }
  set pendingOpen(path: string | null) {
    this.commands.pendingOpen = path;
  }
  get oauthRedirect(): string | null {
    return this.commands.oauthRedirect;
  }
  set oauthRedirect(url: string | null) {
    this.commands.oauthRedirect = url;
  }
  get http(): FakeHttpHandler | undefined {
    return this.httpService.handler;
  }
  set http(handler: FakeHttpHandler | undefined) {
    this.httpService.handler = handler;
  }
  get destroyedWindows(): string[] {
    return this.shell.destroyedWindows;
  }
  get openedUrls(): string[] {
    return this.shell.openedUrls;
  }
  get update(): FakeUpdate | null {
    return this.shell.update;
  }
  set update(update: FakeUpdate | null) {
    this.shell.update = update;
  }
  get restarts(): number {
    return this.shell.restarts;
  }

  /** Makes the matching calls fail with `message` (once, unless `once` is false). */
  failWhen(when: (call: RecordedCall) => boolean, message: string, once = true): void {
    this.faults.push({ when, message, once });
  }

  /** Creates the local data folder and the store folder, as the host does at start. */
  async prepare(): Promise<this> {
    await this.files.mkdir(this.appLocalData, true);
    await this.files.mkdir(this.appData, true);
    return this;
  }

  takeFault(call: RecordedCall): string | null {
    const fault = this.faults.find((f) => f.when(call));
    if (!fault) return null;
    if (fault.once) this.faults.splice(this.faults.indexOf(fault), 1);
    return fault.message;
  }

  callsTo(key: string): RecordedCall[] {
    return this.calls.filter((c) => c.key === key);
  }

  newId(): number {
    return this.nextId++;
  }

  async invoke(
    key: string,
    args?: Record<string, unknown> | Uint8Array,
    options?: InvokeOptions,
  ): Promise<unknown> {
    const bytes = args instanceof Uint8Array ? args : null;
    const plain: Args = bytes ? (options?.args ?? {}) : ((args as Args | undefined) ?? {});
    const call: RecordedCall = { key, args: plain, bytes };
    this.calls.push(call);
    // Rejections carry one message string, as the real bridge's do.
    await Promise.resolve();
    const ownPage = this.window === MAIN_WINDOW && this.page.startsWith(APP_ORIGIN);
    const isService = key.startsWith("plugin:");
    if (!ownPage || (isService && !ALLOWED_SERVICE_KEYS.has(key))) {
      throw refusal("notAllowed", key);
    }
    if (typeof plain !== "object" || plain === null || Array.isArray(plain)) {
      throw invalid("el cuerpo no es un objeto");
    }
    const fault = this.takeFault(call);
    if (fault !== null) throw fault;
    const handler = Object.hasOwn(this.handlers, key) ? this.handlers[key] : undefined;
    if (!handler) throw refusal(isService ? "unavailable" : "notFound", key);
    try {
      return await handler(plain, bytes, key);
    } catch (err) {
      if (typeof err === "string") throw err;
      throw err instanceof Error ? err.message : String(err);
    }
  }

  callback(fn: (payload: unknown) => void, once = false): number {
    const id = this.newId();
    this.callbacks.set(id, { fn, once });
    return id;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  /** How the host runs a registered callback in the page. */
  __dispatch(id: number, message: unknown): void {
    const cb = this.callbacks.get(id);
    if (!cb) return;
    if (cb.once) this.callbacks.delete(id);
    cb.fn(message);
  }

  /** Sends an event from the host to every listener of the page. */
  emitHostEvent(event: string, payload: unknown = null): void {
    this.events.emit(this, event, payload);
  }

  listenerCount(event: string): number {
    return this.events.count(event);
  }

  /** A path the file-system service may touch, resolved; refusals as the real service words them. */
  resolve(path: unknown, baseDir: unknown): string {
    if (typeof path !== "string") throw invalid("path debe ser un texto");
    if (path.split(/[\\/]/).includes("..")) throw refusal("forbiddenPath", path);
    let full: string;
    if (baseDir === "AppLocalData") {
      if (path.startsWith("/")) throw refusal("forbiddenPath", path);
      full = normalise(`${this.appLocalData}/${path}`);
    } else if (baseDir === undefined || baseDir === null) {
      if (!path.startsWith("/")) throw refusal("forbiddenPath", path);
      full = normalise(path);
    } else {
      throw invalid(`baseDir desconocida: ${String(baseDir)}`);
    }
    const root = this.appLocalData;
    if (full === root || full.startsWith(`${root}/`) || this.grants.has(full)) return full;
    // The host names the path as the caller gave it.
    throw refusal("forbiddenPath", path);
  }

  /** Adds one exact path to the file-system scope. */
  grant(path: string): void {
    this.grants.add(normalise(path));
  }

  async backend<T>(work: () => Promise<T>): Promise<T> {
    try {
      return await work();
    } catch (err) {
      if (err instanceof FileBackendError) throw err.message;
      throw err;
    }
  }
}
