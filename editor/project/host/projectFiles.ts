import type { FileSystem, HostCommands } from "../../platform";

/** What the file operations on user paths need: the grant commands and the file system. */
export interface FileAccess {
  commands: HostCommands;
  fs: FileSystem;
}

export async function readProjectFile(
  { commands, fs }: FileAccess,
  path: string,
): Promise<Uint8Array> {
  await commands.grantProjectFile(path);
  return fs.readFile(path);
}

/**
 * The only way a project file is written: the bytes go to "<path>.tmp", which is then renamed
 * over the path, so a reader sees the old file or the new one, never a partial one.
 */
export async function writeProjectFile(
  { commands, fs }: FileAccess,
  path: string,
  bytes: Uint8Array,
): Promise<void> {
  await commands.grantProjectFile(path);
  const temp = `${path}.tmp`;
  await fs.writeFile(temp, bytes);
  try {
    await fs.rename(temp, path);
  } catch (err) {
    await fs.remove(temp).catch(() => undefined);
    throw err;
  }
}

export async function deleteProjectFile({ commands, fs }: FileAccess, path: string): Promise<void> {
  await commands.grantProjectFile(path);
  if (await fs.exists(path)) await fs.remove(path);
}

export async function readImageFile(
  { commands, fs }: FileAccess,
  path: string,
): Promise<Uint8Array> {
  await commands.grantImageFile(path);
  return fs.readFile(path);
}
