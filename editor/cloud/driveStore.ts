// "drive.json": the application folder's id and, per project, the Drive file that holds it.
import type { KeyValueFile } from "../platform";

export const DRIVE_STORE_FILE = "drive.json";
export const FOLDER_ID_KEY = "folderId";
const PROJECT_PREFIX = "project:";

export interface DriveFileRecord {
  fileId: string;
  headRevisionId: string | null;
}

export interface DriveSettings {
  folderId: string | null;
}

/** Opens the file once, on first use, and shares it; a failed open is tried again next time. */
export class DriveStore {
  private file: Promise<KeyValueFile> | null = null;
  /** Writes run one at a time: two saves at once would race on the temporary file. */
  private writes: Promise<unknown> = Promise.resolve();

  constructor(private readonly openFile: () => Promise<KeyValueFile>) {}

  open(): Promise<KeyValueFile> {
    if (!this.file) {
      this.file = this.openFile();
      this.file.catch(() => {
        this.file = null;
      });
    }
    return this.file;
  }

  /** Runs one change of the file, with its save, after the changes before it. */
  write<T>(change: (file: KeyValueFile) => Promise<T>): Promise<T> {
    const run = this.writes.then(async () => change(await this.open()));
    this.writes = run.catch(() => undefined);
    return run;
  }

  async settings(): Promise<DriveSettings> {
    const value = await (await this.open()).get(FOLDER_ID_KEY);
    return { folderId: typeof value === "string" && value !== "" ? value : null };
  }

  /** Deletes the keys whose new value is null, sets the others, then saves. */
  writeSettings(patch: Partial<DriveSettings>): Promise<void> {
    return this.write(async (file) => {
      if ("folderId" in patch) {
        if (patch.folderId == null) await file.delete(FOLDER_ID_KEY);
        else await file.set(FOLDER_ID_KEY, patch.folderId);
      }
      await file.save();
    });
  }
}

function recordOf(value: unknown): DriveFileRecord | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.fileId !== "string") return null;
  return {
    fileId: v.fileId,
    headRevisionId: typeof v.headRevisionId === "string" ? v.headRevisionId : null,
  };
}

/** The Drive file of each project, under the "project:" keys. */
export class DriveFileMemory {
  constructor(private readonly store: DriveStore) {}

  remember(projectId: string, fileId: string, headRevisionId: string | null): Promise<void> {
    return this.store.write(async (file) => {
      await file.set(`${PROJECT_PREFIX}${projectId}`, { fileId, headRevisionId });
      await file.save();
    });
  }

  async recall(projectId: string): Promise<DriveFileRecord | null> {
    const file = await this.store.open();
    return recordOf(await file.get(`${PROJECT_PREFIX}${projectId}`));
  }

  async all(): Promise<Map<string, DriveFileRecord>> {
    const file = await this.store.open();
    const out = new Map<string, DriveFileRecord>();
    for (const [key, value] of await file.entries()) {
      if (!key.startsWith(PROJECT_PREFIX)) continue;
      const record = recordOf(value);
      if (record && record.fileId !== "") out.set(key.slice(PROJECT_PREFIX.length), record);
    }
    return out;
  }

  forgetFile(fileId: string): Promise<void> {
    return this.store.write(async (file) => {
      let removed = false;
      for (const [key, value] of await file.entries()) {
        if (key.startsWith(PROJECT_PREFIX) && recordOf(value)?.fileId === fileId) {
          removed = (await file.delete(key)) || removed;
        }
      }
      if (removed) await file.save();
    });
  }
}
