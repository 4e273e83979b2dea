import { desktopPlatform, type KeyValueFile, type KeyValueStores } from "../../platform";
import { parseRecents, type RecentEntry } from "./recents";

export const RECENTS_FILE = "recents.json";
const KEY = "projects";

export interface RecentsStore {
  load(): Promise<RecentEntry[]>;
  save(list: readonly RecentEntry[]): Promise<void>;
}

/**
 * "recents.json" of the shell's key-value store, opened on first use with automatic saving
 * and kept open; `save` writes the file at once.
 */
export function createRecentsStore(
  stores: KeyValueStores = desktopPlatform().stores,
): RecentsStore {
  let file: Promise<KeyValueFile> | null = null;
  const open = (): Promise<KeyValueFile> => {
    file ??= stores.open(RECENTS_FILE, { autoSave: true }).catch((err: unknown) => {
      file = null; // a later call tries again
      throw err;
    });
    return file;
  };
  return {
    async load() {
      return parseRecents(await (await open()).get(KEY));
    },
    async save(list) {
      const f = await open();
      await f.set(KEY, list);
      await f.save();
    },
  };
}
