// The service keys the shell's permission list allows for the window "main". The native host
// holds the authoritative list; this copy lets the in-memory bridge refuse what it refuses.
import { serviceKey } from "./keys";

const GRANTED: Readonly<Record<string, readonly string[]>> = {
  app: [
    "bundle_type",
    "identifier",
    "name",
    "register_listener",
    "remove_listener",
    "supports_multiple_windows",
    "version",
    "shell_version",
  ],
  "deep-link": ["get_current"],
  dialog: ["message", "open", "save"],
  event: ["emit", "emit_to", "listen", "unlisten"],
  fs: [
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "stat",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_file",
    "write_text_file",
  ],
  http: ["fetch", "fetch_cancel", "fetch_send", "fetch_read_body", "fetch_cancel_body"],
  image: ["from_bytes", "from_path", "new", "rgba", "size"],
  menu: [
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
  ],
  opener: ["open_url", "reveal_item_in_dir"],
  path: [
    "basename",
    "dirname",
    "extname",
    "is_absolute",
    "join",
    "normalize",
    "resolve",
    "resolve_directory",
  ],
  process: ["restart"],
  resources: ["close"],
  store: [
    "clear",
    "delete",
    "entries",
    "get",
    "get_store",
    "has",
    "keys",
    "length",
    "load",
    "reload",
    "reset",
    "save",
    "set",
    "values",
  ],
  tray: [
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
  ],
  updater: ["check", "download", "download_and_install", "install"],
  webview: ["get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"],
  window: [
    "activity_name",
    "available_monitors",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "scale_factor",
    "scene_identifier",
    "theme",
    "title",
  ],
};

export const ALLOWED_SERVICE_KEYS: ReadonlySet<string> = new Set(
  Object.entries(GRANTED).flatMap(([module, commands]) =>
    commands.map((command) => serviceKey(module, command)),
  ),
);

/** The patterns of the HTTP commands' scope: HTTPS only, these hosts only. */
export const HTTP_SCOPE: readonly string[] = [
  "https://itunes.apple.com/*",
  "https://*.mzstatic.com/*",
  "https://api.deezer.com/*",
  "https://*.dzcdn.net/*",
  "https://www.googleapis.com/*",
  "https://oauth2.googleapis.com/*",
];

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
    // "http:foo" has no host; user-info would hide the real host from the user.
    const rest = url.slice(parsed.protocol.length);
    if (!rest.startsWith("//") || parsed.username || parsed.password) return false;
  }
  return true;
}
