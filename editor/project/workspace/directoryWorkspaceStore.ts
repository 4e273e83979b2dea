import { SLICE_MS, nextTask, pausingEvery, type WorkspaceStore } from "../../history";
import { desktopPlatform, type DirEntry, type FileSystem, type PathOptions } from "../../platform";
import { isProjectId } from "../format/projectId";
import { inflateExactly } from "../zip/zipReader";

/** Folder of the workspaces, inside the application's local data folder. */
export const PROJECTS_DIR = "projects";
/** Suffix of the sibling a whole-file write goes through before it is renamed. */
export const TEMP_SUFFIX = ".tmp";

/** Paths of the workspaces are relative to the application's local data folder. */
export const LOCAL: PathOptions = { baseDir: "AppLocalData" };

function checkedId(projectId: string): string {
  // An empty or crafted id would name the folder of every workspace, or one outside it.
  if (!isProjectId(projectId))
    throw new Error(`Identificador de proyecto no válido: "${projectId}"`);
  return projectId;
}

function defaultFs(): FileSystem {
  return desktopPlatform().fs;
}

/**
 * The workspace of one project: the folder "projects/<projectId>" of the local data folder,
 * reached through the shell's file-system service. No cache: every call goes to the disk.
 */
export class DirectoryWorkspaceStore implements WorkspaceStore {
  /** The folder, relative to the local data folder. */
  readonly root: string;
  private readonly fs: FileSystem;

  private constructor(root: string, fs: FileSystem) {
    this.root = root;
    this.fs = fs;
  }

  /** The store of a project, creating its folder (and "projects/") when missing. */
  static async forProject(
    projectId: string,
    fs: FileSystem = defaultFs(),
  ): Promise<DirectoryWorkspaceStore> {
    const store = new DirectoryWorkspaceStore(`${PROJECTS_DIR}/${checkedId(projectId)}`, fs);
    await fs.mkdir(store.root, { ...LOCAL, recursive: true });
    return store;
  }

  /** The store of a project without creating its folder, for reading what may not exist. */
  static existing(projectId: string, fs: FileSystem = defaultFs()): DirectoryWorkspaceStore {
    return new DirectoryWorkspaceStore(`${PROJECTS_DIR}/${checkedId(projectId)}`, fs);
  }

  /**
   * The ids of the workspace folders, sorted. Files lying in "projects/" are not workspaces, nor
   * are folders whose name is no project id: no store can be opened on them.
   */
  static async projectIds(fs: FileSystem = defaultFs()): Promise<string[]> {
    let entries: DirEntry[];
    try {
      entries = await fs.readDir(PROJECTS_DIR, LOCAL);
    } catch (err) {
      // One call when the folder is there; asking whether it is costs one more only when not.
      if (!(await fs.exists(PROJECTS_DIR, LOCAL))) return [];
      throw err;
    }
    return entries
      .filter((e) => e.isDirectory && isProjectId(e.name))
      .map((e) => e.name)
      .sort();
  }

  /** Removes a project's workspace with everything in it, when it exists. */
  static async destroyProject(projectId: string, fs: FileSystem = defaultFs()): Promise<void> {
    const root = `${PROJECTS_DIR}/${checkedId(projectId)}`;
    if (await fs.exists(root, LOCAL)) await fs.remove(root, { ...LOCAL, recursive: true });
  }

  path(relative: string): string {
    return relative === "" ? this.root : `${this.root}/${relative}`;
  }

  private async ensureParent(relative: string): Promise<void> {
    const at = relative.lastIndexOf("/");
    if (at > 0)
      await this.fs.mkdir(this.path(relative.slice(0, at)), { ...LOCAL, recursive: true });
  }

  async read(relative: string): Promise<Uint8Array | null> {
    const path = this.path(relative);
    if (!(await this.fs.exists(path, LOCAL))) return null;
    return this.fs.readFile(path, LOCAL);
  }

  /**
   * `read`, with the file deflated by the host on the way: a long history is hundreds of
   * megabytes of text, and the bridge hands the page its answers a few kilobytes at a time.
   */
  async readText(relative: string): Promise<Uint8Array | null> {
    if (!this.fs.readFileDeflated) return this.read(relative);
    const path = this.path(relative);
    if (!(await this.fs.exists(path, LOCAL))) return null;
    try {
      const { size, deflated } = await this.fs.readFileDeflated(path, LOCAL);
      // Hundreds of megabytes inflate in about a second: the page draws meanwhile.
      return await inflateExactly(deflated, size, path, pausingEvery(SLICE_MS, nextTask));
    } catch {
      // An answer that is not the file deflated (a host that ignores the option) is read
      // plainly, and a file that cannot be read fails there with its own message.
      return this.fs.readFile(path, LOCAL);
    }
  }

  /**
   * Replaces the file through a temporary sibling and a rename, so an interrupted write
   * leaves the old file or the new one, never a torn one.
   */
  async write(relative: string, bytes: Uint8Array): Promise<void> {
    await this.ensureParent(relative);
    const path = this.path(relative);
    const temp = path + TEMP_SUFFIX;
    await this.fs.writeFile(temp, bytes, LOCAL);
    try {
      await this.fs.rename(temp, path, LOCAL);
    } catch (err) {
      await this.fs.remove(temp, LOCAL).catch(() => undefined);
      throw err;
    }
  }

  async append(relative: string, bytes: Uint8Array): Promise<void> {
    await this.ensureParent(relative);
    await this.fs.writeFile(this.path(relative), bytes, { ...LOCAL, append: true });
  }

  async writeInflated(relative: string, deflated: Uint8Array, size: number): Promise<void> {
    await this.ensureParent(relative);
    await this.fs.writeFile(this.path(relative), deflated, { ...LOCAL, inflatedSize: size });
  }

  async rename(from: string, to: string): Promise<void> {
    await this.ensureParent(to);
    await this.fs.rename(this.path(from), this.path(to), LOCAL);
  }

  async remove(relative: string): Promise<void> {
    const path = this.path(relative);
    if (await this.fs.exists(path, LOCAL)) await this.fs.remove(path, LOCAL);
  }

  async list(prefix: string): Promise<string[]> {
    const folder = prefix.endsWith("/")
      ? prefix.slice(0, -1)
      : prefix.includes("/")
        ? prefix.slice(0, prefix.lastIndexOf("/"))
        : "";
    const path = this.path(folder);
    if (!(await this.fs.exists(path, LOCAL))) return [];
    const entries = await this.fs.readDir(path, LOCAL);
    // Sorted in the default order, by UTF-16 code unit, never by the locale.
    return entries
      .filter((e) => e.isFile && !e.name.endsWith(TEMP_SUFFIX))
      .map((e) => (folder === "" ? e.name : `${folder}/${e.name}`))
      .filter((p) => p.startsWith(prefix))
      .sort();
  }

  async destroy(): Promise<void> {
    if (await this.fs.exists(this.root, LOCAL)) {
      await this.fs.remove(this.root, { ...LOCAL, recursive: true });
    }
  }
}
