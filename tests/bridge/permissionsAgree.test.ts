// The editor's fake bridge keeps its own copy of the permission list; the native host is the one
// that enforces it. Read the host's table from its source so the two cannot drift apart.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { ALLOWED_SERVICE_KEYS, HTTP_SCOPE } from "../../editor/platform/permissions";

const source = readFileSync(
  fileURLToPath(new URL("../../manifest/permissions.cpp", import.meta.url)),
  "utf8",
);

/** The text of one brace-initialised table, from its name to the matching close. */
function tableText(name: string): string {
  const start = source.search(new RegExp(`\\b${name}(\\[\\])? =`));
  if (start < 0) throw new Error(`no table ${name} in permissions.cpp`);
  const open = source.indexOf("{", start);
  let depth = 0;
  for (let i = open; i < source.length; i++) {
    if (source[i] === "{") depth++;
    if (source[i] === "}" && --depth === 0) return source.slice(open, i + 1);
  }
  throw new Error(`table ${name} is not closed`);
}

function nativeKeys(): Set<string> {
  const keys = new Set<string>();
  const entry = /\{"([a-z-]+)",\s*\{([^}]*)\}\}/g;
  for (const [, module, commands] of tableText("kAllowed").matchAll(entry)) {
    for (const [, command] of commands!.matchAll(/"([a-z_]+)"/g)) {
      keys.add(`plugin:${module}|${command}`);
    }
  }
  // The HTTP commands sit in a table of their own, since each carries its scope number.
  for (const [, command] of tableText("kHttpScoped").matchAll(/"([a-z_]+)"/g)) {
    keys.add(`plugin:http|${command}`);
  }
  return keys;
}

describe("permission list shared by the host and the editor", () => {
  it("allows the same 148 service keys on both sides", () => {
    const native = nativeKeys();
    expect(native.size).toBe(148);
    expect([...ALLOWED_SERVICE_KEYS].sort()).toEqual([...native].sort());
  });

  it("scopes HTTP to the same URL patterns", () => {
    const urls = [...tableText("kHttpUrls").matchAll(/"([^"]+)"/g)].map((m) => m[1]);
    expect(urls).toEqual([...HTTP_SCOPE]);
  });
});
