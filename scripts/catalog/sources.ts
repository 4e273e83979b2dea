import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

const require = createRequire(import.meta.url);

/** The folder of an installed, pinned package, looked up the way Node looks up modules. */
export function packageDir(name: string): string {
  for (const base of require.resolve.paths(name) ?? []) {
    const dir = join(base, name);
    if (existsSync(join(dir, "package.json")) && packageJson(dir).name === name) return dir;
  }
  throw new Error(`Package ${name} is not installed`);
}

function packageJson(dir: string): { name: string; version: string } {
  return JSON.parse(readFileSync(join(dir, "package.json"), "utf8")) as {
    name: string;
    version: string;
  };
}

export function packageVersion(name: string): string {
  return packageJson(packageDir(name)).version;
}

export const TWEMOJI_SVG_DIR = (): string => join(packageDir("@discordapp/twemoji"), "dist", "svg");
export const SIMPLE_ICONS_DIR = (): string => join(packageDir("simple-icons"), "icons");
export const INTER_DIR = (): string => packageDir("inter-font");
