// Command keys the editor sends. Service calls are "plugin:<module>|<command>" and pass the
// shell's permission list; the program's own commands carry their plain names.

export function serviceKey(module: string, command: string): string {
  return `plugin:${module}|${command}`;
}

export const FS = {
  readFile: serviceKey("fs", "read_file"),
  readFiles: serviceKey("fs", "read_files"),
  writeFile: serviceKey("fs", "write_file"),
  exists: serviceKey("fs", "exists"),
  mkdir: serviceKey("fs", "mkdir"),
  readDir: serviceKey("fs", "read_dir"),
  remove: serviceKey("fs", "remove"),
  rename: serviceKey("fs", "rename"),
} as const;

export const DIALOG = {
  open: serviceKey("dialog", "open"),
  save: serviceKey("dialog", "save"),
  message: serviceKey("dialog", "message"),
} as const;

export const HTTP = {
  fetch: serviceKey("http", "fetch"),
  fetchSend: serviceKey("http", "fetch_send"),
  fetchReadBody: serviceKey("http", "fetch_read_body"),
  fetchCancel: serviceKey("http", "fetch_cancel"),
  fetchCancelBody: serviceKey("http", "fetch_cancel_body"),
} as const;

export const STORE = {
  load: serviceKey("store", "load"),
  get: serviceKey("store", "get"),
  set: serviceKey("store", "set"),
  delete: serviceKey("store", "delete"),
  entries: serviceKey("store", "entries"),
  save: serviceKey("store", "save"),
} as const;

export const OPENER = { openUrl: serviceKey("opener", "open_url") } as const;

export const UPDATER = {
  check: serviceKey("updater", "check"),
  downloadAndInstall: serviceKey("updater", "download_and_install"),
} as const;

export const PROCESS = { restart: serviceKey("process", "restart") } as const;

export const WINDOW = { destroy: serviceKey("window", "destroy") } as const;

export const EVENT = {
  listen: serviceKey("event", "listen"),
  unlisten: serviceKey("event", "unlisten"),
  emit: serviceKey("event", "emit"),
} as const;

/** The program's own commands; they bypass the permission list. */
export const COMMANDS = {
  takePendingOpen: "take_pending_open",
  allowProjectFile: "allow_project_file",
  allowImageFile: "allow_image_file",
  allowExportFile: "allow_export_file",
  oauthStart: "oauth_start",
  oauthWait: "oauth_wait",
  oauthCancel: "oauth_cancel",
  secretGet: "secret_get",
  secretSet: "secret_set",
  secretDelete: "secret_delete",
} as const;
