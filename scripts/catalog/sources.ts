import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

const require = createRequire(import.meta.url);

/** The folder of an installed, pinned package, looked up the way Node looks up modules. */
export function packageDir(name: string): string {
  for (const base of require.resolve.paths(name) ?? []) {
    const dir = join(base, name);
    if (existsSync(join(dir, "package.json")) && packageName(dir) === name) return dir;
  }
  throw new Error(`Package ${name} is not installed`);
}

function packageName(dir: string): string {
  return (JSON.parse(readFileSync(join(dir, "package.json"), "utf8")) as { name: string }).name;
}

export function packageVersion(name: string): string {
  const pkg = JSON.parse(readFileSync(join(packageDir(name), "package.json"), "utf8")) as {
    version: string;
  };
  return pkg.version;
}

export const TWEMOJI_SVG_DIR = (): string => join(packageDir("@discordapp/twemoji"), "dist", "svg");
export const SIMPLE_ICONS_DIR = (): string => join(packageDir("simple-icons"), "icons");
export const INTER_DIR = (): string => packageDir("inter-font");
