// An in-memory stand-in for the native host behind `window.__VANTILE_IPC__`, with the same
// permission list, file-system scope (the local data folder plus run-time grants) and
// command messages, for tests of everything that talks to the host.
import type { InvokeOptions, VantileIpc } from "../ipc";
import { ALLOWED_SERVICE_KEYS, httpUrlAllowed, openerUrlAllowed } from "../permissions";
import { FileBackendError, parentOf, type FileBackend } from "./fileBackend";
import { MemoryFiles } from "./memoryFiles";

export interface FakeHttpRequest {
  method: string;
  url: string;
  headers: Array<[string, string]>;
  body: Uint8Array | null;
}

export interface FakeHttpResponse {
  status: number;
  statusText?: string;
  headers?: Array<[string, string]>;
  body?: Uint8Array | string;
}

export interface FakeUpdate {
  version: string;
  body?: string | null;
  date?: string | null;
  /** Sizes of the chunks reported while downloading. */
  chunks?: number[];
  contentLength?: number | null;
}

export interface FakeBridgeOptions {
  files?: FileBackend;
  /** The application's local data folder (workspaces live below it). */
  appLocalData?: string;
  /** The folder of the key-value store files. */
  appData?: string;
  http?: (request: FakeHttpRequest) => FakeHttpResponse | Promise<FakeHttpResponse>;
  /** Label of the calling window. */
  window?: string;
  /** Address of the calling page. */
  page?: string;
}

export interface RecordedCall {
  key: string;
  args: Record<string, unknown>;
  bytes: Uint8Array | null;
}

interface Fault {
  when: (call: RecordedCall) => boolean;
  message: string;
  once: boolean;
}

interface StoreFile {
  path: string;
  data: Map<string, unknown>;
  autoSave: boolean;
}

type Args = Record<string, unknown>;
type Handler = (args: Args, bytes: Uint8Array | null, key: string) => Promise<unknown> | unknown;

const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif"];
const APP_ORIGIN = "vantile://localhost/";
const encoder = new TextEncoder();

function hasExtension(path: string, list: readonly string[]): boolean {
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  const dot = name.lastIndexOf(".");
  if (dot <= 0) return false;
  return list.includes(name.slice(dot + 1).replace(/[A-Z]/g, (c) => c.toLowerCase()));
}

function normalise(path: string): string {
  return (
    "/" +
    path
      .split("/")
      .filter((p) => p !== "" && p !== ".")
      .join("/")
  );
}

function toBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.slice().buffer as ArrayBuffer;
}

function invalid(detail: string): string {
  return `argumentos no válidos: ${detail}`;
}

function stringArg(args: Args, name: string, command: string): string {
  const value = args[name];
  if (typeof value !== "string") throw invalid(`${command} necesita ${name} (texto)`);
  return value;
}

function numberArg(args: Args, name: string, command: string): number {
  const value = args[name];
  if (typeof value !== "number") throw invalid(`${command} necesita ${name} (número)`);
  return value;
}

function optionsOf(args: Args): Args {
  const o = args.options;
  return typeof o === "object" && o !== null && !Array.isArray(o) ? (o as Args) : {};
}

export class FakeBridge implements VantileIpc {
  readonly files: FileBackend;
  readonly appLocalData: string;
  readonly appData: string;
  /** Paths opened at run time besides the local data folder. */
  readonly grants = new Set<string>();
  readonly calls: RecordedCall[] = [];
  /** Answers of the next dialogs, in order; an empty queue answers as a cancel. */
  readonly dialogAnswers: Array<string | null> = [];
  readonly dialogRequests: Array<{ kind: "open" | "save"; options: Args }> = [];
  readonly secrets = new Map<string, string>();
  readonly destroyedWindows: string[] = [];
  readonly openedUrls: string[] = [];
  pendingOpen: string | null = null;
  oauthRedirect: string | null = null;
  update: FakeUpdate | null = null;
  restarts = 0;
  http: FakeBridgeOptions["http"];
  window: string;
  page: string;

  private readonly faults: Fault[] = [];
  private readonly callbacks = new Map<number, { fn: (payload: unknown) => void; once: boolean }>();
  private readonly listeners = new Map<number, { event: string; handler: number }>();
  private readonly stores = new Map<number, StoreFile>();
  private readonly requests = new Map<number, { req: FakeHttpRequest; cancelled: boolean }>();
  private readonly bodies = new Map<number, Uint8Array>();
  private nextId = 1;
  private readonly handlers: Record<string, Handler>;

  constructor(options: FakeBridgeOptions = {}) {
    this.files = options.files ?? new MemoryFiles();
    this.appLocalData = normalise(options.appLocalData ?? "/local/com.vantile.app");
    this.appData = normalise(options.appData ?? "/config/com.vantile.app");
    this.http = options.http;
    this.window = options.window ?? "main";
    this.page = options.page ?? `${APP_ORIGIN}index.html`;
    this.handlers = this.buildHandlers();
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

  private takeFault(call: RecordedCall): string | null {
    const fault = this.faults.find((f) => f.when(call));
    if (!fault) return null;
    if (fault.once) this.faults.splice(this.faults.indexOf(fault), 1);
    return fault.message;
  }

  callsTo(key: string): RecordedCall[] {
    return this.calls.filter((c) => c.key === key);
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
    const ownPage = this.window === "main" && this.page.startsWith(APP_ORIGIN);
    const isService = key.startsWith("plugin:");
    if (!ownPage || (isService && !ALLOWED_SERVICE_KEYS.has(key))) {
      throw `Command ${key} not allowed by ACL`;
    }
    if (typeof plain !== "object" || plain === null || Array.isArray(plain)) {
      throw invalid("el cuerpo no es un objeto");
    }
    const fault = this.takeFault(call);
    if (fault !== null) throw fault;
    const handler = this.handlers[key];
    if (!handler) throw isService ? `comando no disponible: ${key}` : `Command ${key} not found`;
    try {
      return await handler(plain, bytes, key);
    } catch (err) {
      if (typeof err === "string") throw err;
      throw err instanceof Error ? err.message : String(err);
    }
  }

  callback(fn: (payload: unknown) => void, once = false): number {
    const id = this.nextId++;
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
    for (const [id, l] of [...this.listeners]) {
      if (l.event === event) this.__dispatch(l.handler, { event, id, payload });
    }
  }

  listenerCount(event: string): number {
    return [...this.listeners.values()].filter((l) => l.event === event).length;
  }

  /** A path the file-system service may touch, resolved; refusals as the real service words them. */
  resolve(path: unknown, baseDir: unknown): string {
    if (typeof path !== "string") throw invalid("path debe ser un texto");
    if (path.split(/[\\/]/).includes("..")) throw `forbidden path: ${path}`;
    let full: string;
    if (baseDir === "AppLocalData") {
      if (path.startsWith("/")) throw `forbidden path: ${path}`;
      full = normalise(`${this.appLocalData}/${path}`);
    } else if (baseDir === undefined || baseDir === null) {
      if (!path.startsWith("/")) throw `forbidden path: ${path}`;
      full = normalise(path);
    } else {
      throw invalid(`baseDir desconocida: ${String(baseDir)}`);
    }
    const root = this.appLocalData;
    if (full === root || full.startsWith(`${root}/`) || this.grants.has(full)) return full;
    throw `forbidden path: ${full}`;
  }

  /** Adds one exact path to the file-system scope. */
  grant(path: string): void {
    this.grants.add(normalise(path));
  }

  private async backend<T>(work: () => Promise<T>): Promise<T> {
    try {
      return await work();
    } catch (err) {
      if (err instanceof FileBackendError) throw err.message;
      throw err;
    }
  }

  private buildHandlers(): Record<string, Handler> {
    const fsPath = (args: Args, name = "path", base = "baseDir"): string =>
      this.resolve(args[name], optionsOf(args)[base]);
    const f = this.files;
    return {
      // Own commands of the host.
      take_pending_open: () => {
        const path = this.pendingOpen;
        this.pendingOpen = null;
        return path;
      },
      allow_project_file: (args) => {
        const path = stringArg(args, "path", "allow_project_file");
        if (path.slice(-8).toLowerCase() !== ".vantile") throw `No es un archivo .vantile: ${path}`;
        this.grant(path);
        this.grant(`${path}.tmp`);
        return null;
      },
      allow_image_file: (args) => {
        const path = stringArg(args, "path", "allow_image_file");
        if (!hasExtension(path, IMAGE_EXTENSIONS))
          throw `No es una imagen que Vantile sepa leer: ${path}`;
        this.grant(path);
        return null;
      },
      allow_export_file: (args) => {
        const path = stringArg(args, "path", "allow_export_file");
        if (!hasExtension(path, IMAGE_EXTENSIONS))
          throw `Extensión no permitida para exportar: ${path}`;
        this.grant(path);
        return null;
      },
      oauth_start: () => 49_152,
      oauth_wait: (args) => {
        numberArg(args, "timeoutSecs", "oauth_wait");
        if (this.oauthRedirect === null) throw "No llegó la respuesta del navegador a tiempo";
        return this.oauthRedirect;
      },
      oauth_cancel: () => null,
      secret_get: (args) => this.secrets.get(stringArg(args, "key", "secret_get")) ?? null,
      secret_set: (args) => {
        this.secrets.set(
          stringArg(args, "key", "secret_set"),
          stringArg(args, "value", "secret_set"),
        );
        return null;
      },
      secret_delete: (args) => {
        this.secrets.delete(stringArg(args, "key", "secret_delete"));
        return null;
      },

      // File system.
      "plugin:fs|read_file": (args) =>
        this.backend(async () => {
          const path = fsPath(args);
          const data = await f.read(path);
          if (!data) throw `no existe el archivo: ${path}`;
          return toBuffer(data);
        }),
      "plugin:fs|write_file": (args, bytes) =>
        this.backend(async () => {
          if (!bytes) throw invalid("write_file necesita los bytes como cuerpo");
          const path = fsPath(args);
          await f.write(path, bytes, optionsOf(args).append === true);
          return null;
        }),
      "plugin:fs|exists": (args) => this.backend(async () => (await f.kind(fsPath(args))) !== null),
      "plugin:fs|mkdir": (args) =>
        this.backend(async () => {
          await f.mkdir(fsPath(args), optionsOf(args).recursive === true);
          return null;
        }),
      "plugin:fs|read_dir": (args) => this.backend(() => f.list(fsPath(args))),
      "plugin:fs|remove": (args) =>
        this.backend(async () => {
          const path = fsPath(args);
          if ((await f.kind(path)) === null) throw `no existe: ${path}`;
          await f.remove(path, optionsOf(args).recursive === true);
          return null;
        }),
      "plugin:fs|rename": (args) =>
        this.backend(async () => {
          const from = fsPath(args, "oldPath", "oldPathBaseDir");
          const to = fsPath(args, "newPath", "newPathBaseDir");
          await f.rename(from, to);
          return null;
        }),

      // Dialogs grant what the user picked.
      "plugin:dialog|open": (args) => this.answerDialog("open", optionsOf(args)),
      "plugin:dialog|save": (args) => this.answerDialog("save", optionsOf(args)),
      "plugin:dialog|message": () => "Ok",

      // Key-value store files.
      "plugin:store|load": (args) => this.loadStore(args),
      "plugin:store|get": (args) => {
        const store = this.store(args);
        const key = stringArg(args, "key", "get");
        return [store.data.get(key) ?? null, store.data.has(key)];
      },
      "plugin:store|set": async (args) => {
        const store = this.store(args);
        store.data.set(stringArg(args, "key", "set"), args.value ?? null);
        if (store.autoSave) await this.saveStore(store);
        return null;
      },
      "plugin:store|delete": async (args) => {
        const store = this.store(args);
        const had = store.data.delete(stringArg(args, "key", "delete"));
        if (had && store.autoSave) await this.saveStore(store);
        return had;
      },
      "plugin:store|entries": (args) => [...this.store(args).data.entries()],
      "plugin:store|save": async (args) => {
        await this.saveStore(this.store(args));
        return null;
      },

      // HTTP.
      "plugin:http|fetch": (args, bytes) => {
        const config = (args.clientConfig ?? {}) as Args;
        const url = stringArg(config, "url", "fetch");
        if (!httpUrlAllowed(url)) throw `url not allowed on the configured scope: ${url}`;
        const rid = this.nextId++;
        const headers = Array.isArray(config.headers)
          ? (config.headers as Array<[string, string]>)
          : [];
        const method = typeof config.method === "string" ? config.method : "GET";
        this.requests.set(rid, { req: { method, url, headers, body: bytes }, cancelled: false });
        return rid;
      },
      "plugin:http|fetch_send": async (args) => {
        const rid = numberArg(args, "rid", "fetch_send");
        const pending = this.requests.get(rid);
        if (!pending) throw `petición desconocida: ${rid}`;
        this.requests.delete(rid);
        if (pending.cancelled) throw "petición cancelada";
        if (!this.http) throw `sin conexión con ${new URL(pending.req.url).host}`;
        const res = await this.http(pending.req);
        const bodyRid = this.nextId++;
        const body =
          typeof res.body === "string" ? encoder.encode(res.body) : (res.body ?? new Uint8Array());
        this.bodies.set(bodyRid, body);
        return {
          status: res.status,
          statusText: res.statusText ?? "",
          url: pending.req.url,
          headers: res.headers ?? [],
          rid: bodyRid,
        };
      },
      "plugin:http|fetch_read_body": (args) => {
        const rid = numberArg(args, "rid", "fetch_read_body");
        const body = this.bodies.get(rid);
        if (!body) throw `respuesta desconocida: ${rid}`;
        this.bodies.delete(rid);
        return toBuffer(body);
      },
      "plugin:http|fetch_cancel": (args) => {
        const pending = this.requests.get(numberArg(args, "rid", "fetch_cancel"));
        if (pending) pending.cancelled = true;
        return null;
      },
      "plugin:http|fetch_cancel_body": (args) => {
        this.bodies.delete(numberArg(args, "rid", "fetch_cancel_body"));
        return null;
      },

      // Events.
      "plugin:event|listen": (args) => {
        const id = this.nextId++;
        this.listeners.set(id, {
          event: stringArg(args, "event", "listen"),
          handler: numberArg(args, "handler", "listen"),
        });
        return id;
      },
      "plugin:event|unlisten": (args) => {
        this.listeners.delete(numberArg(args, "eventId", "unlisten"));
        return null;
      },
      "plugin:event|emit": (args) => {
        this.emitHostEvent(stringArg(args, "event", "emit"), args.payload ?? null);
        return null;
      },

      // Window, process, opener, updater.
      "plugin:window|destroy": (args) => {
        this.destroyedWindows.push(typeof args.label === "string" ? args.label : "main");
        return null;
      },
      "plugin:process|restart": () => {
        this.restarts++;
        return null;
      },
      "plugin:opener|open_url": (args) => {
        const url = stringArg(args, "url", "open_url");
        if (!openerUrlAllowed(url)) throw `Not allowed to open url ${url}`;
        this.openedUrls.push(url);
        return null;
      },
      "plugin:updater|check": () =>
        this.update
          ? {
              rid: 1,
              version: this.update.version,
              currentVersion: "0.1.3",
              body: this.update.body ?? null,
              date: this.update.date ?? null,
            }
          : null,
      "plugin:updater|download_and_install": (args) => {
        const channel = numberArg(args, "onEvent", "download_and_install");
        if (!this.update) throw "no hay ninguna actualización pendiente";
        this.__dispatch(channel, {
          event: "Started",
          data: { contentLength: this.update.contentLength ?? null },
        });
        for (const chunkLength of this.update.chunks ?? []) {
          this.__dispatch(channel, { event: "Progress", data: { chunkLength } });
        }
        this.__dispatch(channel, { event: "Finished" });
        return null;
      },
    };
  }

  private answerDialog(kind: "open" | "save", options: Args): string | null {
    this.dialogRequests.push({ kind, options });
    const answer = this.dialogAnswers.length > 0 ? this.dialogAnswers.shift()! : null;
    if (answer !== null) this.grant(answer);
    return answer;
  }

  private store(args: Args): StoreFile {
    const rid = numberArg(args, "rid", "store");
    const store = this.stores.get(rid);
    if (!store) throw `almacén desconocido: ${rid}`;
    return store;
  }

  private async loadStore(args: Args): Promise<number> {
    const name = stringArg(args, "path", "load");
    if (name.split(/[\\/]/).includes("..") || name.startsWith("/")) throw `forbidden path: ${name}`;
    const path = normalise(`${this.appData}/${name}`);
    for (const [rid, s] of this.stores) if (s.path === path) return rid;
    const data = new Map<string, unknown>();
    const stored = await this.backend(() => this.files.read(path));
    if (stored) {
      let parsed: unknown;
      try {
        parsed = JSON.parse(new TextDecoder().decode(stored));
      } catch (err) {
        throw `no se pudo leer ${name}: ${(err as Error).message}`;
      }
      if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) {
        throw `no se pudo leer ${name}: no es un objeto`;
      }
      for (const [k, v] of Object.entries(parsed)) data.set(k, v);
    }
    const rid = this.nextId++;
    this.stores.set(rid, { path, data, autoSave: optionsOf(args).autoSave !== false });
    return rid;
  }

  /** Writes a store file through a temporary sibling and a rename, as the host does. */
  private async saveStore(store: StoreFile): Promise<void> {
    const text = JSON.stringify(Object.fromEntries(store.data), null, 2);
    const tmp = `${store.path}.tmp`;
    await this.backend(async () => {
      await this.files.mkdir(parentOf(store.path), true);
      await this.files.write(tmp, encoder.encode(text), false);
      // A failing rename (fault key "store-rename") leaves the old file and no temporary one.
      const fault = this.takeFault({
        key: "store-rename",
        args: { path: store.path },
        bytes: null,
      });
      if (fault !== null) {
        await this.files.remove(tmp, false);
        throw fault;
      }
      await this.files.rename(tmp, store.path);
    });
  }
}
