// What the editor shares with the native host, read from the one source both sides are built
// from: the permission list for the window "main", the scopes and the refusal texts. The host
// enforces them; the in-memory bridge refuses exactly what it refuses.
import shared from "../../manifest/shared.json";
import { serviceKey } from "./keys";

/** The label of the one window from which the page may call. */
export const MAIN_WINDOW: string = shared.mainWindow;

/** The program's version, as the host reports it and the update check sends it. */
export const SHARED_VERSION: string = shared.version;

export const ALLOWED_SERVICE_KEYS: ReadonlySet<string> = new Set([
  ...Object.entries(shared.allowed as Record<string, readonly string[]>).flatMap(
    ([module, commands]) => commands.map((command) => serviceKey(module, command)),
  ),
  ...shared.httpCommands.map((command) => serviceKey("http", command)),
]);

/** The patterns of the HTTP commands' scope: HTTPS only, these hosts only. */
export const HTTP_SCOPE: readonly string[] = shared.httpScope;

/** How many paths one read_files call takes, and how many bytes it answers at most. */
export const READ_FILES_BOUNDS: Readonly<{ paths: number; bytes: number }> = Object.freeze({
  paths: shared.bounds.readFilesPaths,
  bytes: shared.bounds.readFilesBytes,
});

export type RefusalName = keyof typeof shared.refusals;

/** The host's refusal text `name` about `subject` (a key, a URL or a path). */
export function refusal(name: RefusalName, subject: string): string {
  return shared.refusals[name].replace("{}", subject);
}

/** Scope cases both sides must decide alike: [input, allowed]. */
export const SCOPE_CASES = shared.cases as unknown as {
  readonly http: readonly (readonly [string, boolean])[];
  readonly opener: readonly (readonly [string, boolean])[];
  readonly path: readonly (readonly [string, boolean])[];
};

/** Backslashes, blanks and control characters, which URL() would quietly repair or drop. */
function hasUnsafeCharacters(url: string): boolean {
  for (let i = 0; i < url.length; i++) {
    const code = url.charCodeAt(i);
    if (code < 0x21 || code === 0x5c || code === 0x7f) return true;
  }
  return /\s/.test(url);
}

/** Whether a URL falls under one of the HTTP scope's patterns. */
export function httpUrlAllowed(url: string): boolean {
  // Refuse what the host's stricter parser refuses rather than what URL() would silently repair:
  // backslashes, blanks and control characters, escapes or user-info in the authority.
  if (hasUnsafeCharacters(url) || !url.toLowerCase().startsWith("https://")) return false;
  const authority = url.slice("https://".length).split(/[/?#]/, 1)[0]!;
  if (authority.includes("%") || authority.includes("@")) return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.protocol !== "https:" || parsed.port) return false;
  const host = parsed.hostname;
  if (host.endsWith(".")) return false;
  return HTTP_SCOPE.some((pattern) => {
    const wanted = pattern.slice("https://".length, -"/*".length);
    return wanted.startsWith("*.") ? host.endsWith(wanted.slice(1)) : host === wanted;
  });
}

const OPENER_SCHEMES = new Set(["mailto:", "tel:", "http:", "https:"]);

export function openerUrlAllowed(url: string): boolean {
  if (hasUnsafeCharacters(url)) return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (!OPENER_SCHEMES.has(parsed.protocol)) return false;
  if (parsed.protocol === "http:" || parsed.protocol === "https:") {
    // "http:foo" has no host; user-info (even empty) would hide the real host from the user.
    const rest = url.slice(parsed.protocol.length);
    const authority = rest.slice(2).split(/[/?#]/, 1)[0]!;
    if (!rest.startsWith("//") || authority.includes("@")) return false;
  }
  // Some mail programs attach the named local file.
  if (parsed.protocol === "mailto:") {
    for (const field of parsed.search.slice(1).split("&")) {
      const name = decodeURIComponent(field.split("=", 1)[0] ?? "").toLowerCase();
      if (name === "attach" || name === "attachment") return false;
    }
  }
  return true;
}
