import type { Bridge } from "./bridge";
import { STORE } from "./keys";

/** One file of the shell's key-value store, opened by `KeyValueStores.open`. */
export interface KeyValueFile {
  get<T = unknown>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
  delete(key: string): Promise<boolean>;
  /** Every key with its value, in any order. */
  entries(): Promise<Array<[string, unknown]>>;
  /** Writes the file now (the host writes a temporary sibling and renames it). */
  save(): Promise<void>;
}

export interface OpenStoreOptions {
  /** Save after every change (the host waits 100 ms for more changes). */
  autoSave?: boolean;
}

class BridgeKeyValueFile implements KeyValueFile {
  constructor(
    private readonly bridge: Bridge,
    private readonly rid: number,
  ) {}

  async get<T = unknown>(key: string): Promise<T | undefined> {
    const [value, exists] = await this.bridge.call<[unknown, boolean]>(STORE.get, {
      rid: this.rid,
      key,
    });
    return exists ? (value as T) : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await this.bridge.call(STORE.set, { rid: this.rid, key, value });
  }

  async delete(key: string): Promise<boolean> {
    return (await this.bridge.call<boolean>(STORE.delete, { rid: this.rid, key })) === true;
  }

  async entries(): Promise<Array<[string, unknown]>> {
    const list = await this.bridge.call<unknown>(STORE.entries, { rid: this.rid });
    if (!Array.isArray(list)) return [];
    return list.filter(
      (e): e is [string, unknown] => Array.isArray(e) && e.length === 2 && typeof e[0] === "string",
    );
  }

  async save(): Promise<void> {
    await this.bridge.call(STORE.save, { rid: this.rid });
  }
}

/** The shell's key-value store files ("ajustes.json", "recents.json", "drive.json"). */
export class KeyValueStores {
  constructor(private readonly bridge: Bridge) {}

  async open(path: string, options: OpenStoreOptions = {}): Promise<KeyValueFile> {
    const rid = await this.bridge.call<number>(STORE.load, {
      path,
      options: { autoSave: options.autoSave ?? false },
    });
    return new BridgeKeyValueFile(this.bridge, rid);
  }
}
