// Key-value store files in the store folder, saved through a temporary sibling and a rename.
import { STORE } from "../keys";
import { refusal } from "../permissions";
import { parentOf } from "./fileBackend";
import {
  encoder,
  normalise,
  numberArg,
  optionsOf,
  stringArg,
  type Args,
  type FakeHost,
  type Handlers,
} from "./support";

interface StoreFile {
  path: string;
  data: Map<string, unknown>;
  autoSave: boolean;
}

export class FakeKeyValueStores {
  private readonly stores = new Map<number, StoreFile>();

  handlers(host: FakeHost): Handlers {
    return {
      [STORE.load]: (args) => this.load(host, args),
      [STORE.get]: (args) => {
        const store = this.store(args);
        const key = stringArg(args, "key", "get");
        return [store.data.get(key) ?? null, store.data.has(key)];
      },
      [STORE.set]: async (args) => {
        const store = this.store(args);
        store.data.set(stringArg(args, "key", "set"), args.value ?? null);
        if (store.autoSave) await this.save(host, store);
        return null;
      },
      [STORE.delete]: async (args) => {
        const store = this.store(args);
        const had = store.data.delete(stringArg(args, "key", "delete"));
        if (had && store.autoSave) await this.save(host, store);
        return had;
      },
      [STORE.entries]: (args) => [...this.store(args).data.entries()],
      [STORE.save]: async (args) => {
        await this.save(host, this.store(args));
        return null;
      },
    };
  }

  private store(args: Args): StoreFile {
    const rid = numberArg(args, "rid", "store");
    const store = this.stores.get(rid);
    if (!store) throw `almacén desconocido: ${rid}`;
    return store;
  }

  private async load(host: FakeHost, args: Args): Promise<number> {
    const name = stringArg(args, "path", "load");
    if (name.split(/[\\/]/).includes("..") || name.startsWith("/")) {
      throw refusal("forbiddenPath", name);
    }
    const path = normalise(`${host.appData}/${name}`);
    for (const [rid, s] of this.stores) if (s.path === path) return rid;
    const data = new Map<string, unknown>();
    const stored = await host.backend(() => host.files.read(path));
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
    const rid = host.newId();
    this.stores.set(rid, { path, data, autoSave: optionsOf(args).autoSave !== false });
    return rid;
  }

  /** Writes a store file through a temporary sibling and a rename, as the host does. */
  private async save(host: FakeHost, store: StoreFile): Promise<void> {
    const text = JSON.stringify(Object.fromEntries(store.data), null, 2);
    const tmp = `${store.path}.tmp`;
    await host.backend(async () => {
      await host.files.mkdir(parentOf(store.path), true);
      await host.files.write(tmp, encoder.encode(text), false);
      // A failing rename (fault key "store-rename") leaves the old file and no temporary one.
      const fault = host.takeFault({
        key: "store-rename",
        args: { path: store.path },
        bytes: null,
      });
      if (fault !== null) {
        await host.files.remove(tmp, false);
        throw fault;
      }
      await host.files.rename(tmp, store.path);
    });
  }
}
