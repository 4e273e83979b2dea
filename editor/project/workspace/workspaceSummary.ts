import type { WorkspaceStore } from "../../history";
import { UNTITLED_NAME } from "../../model";
import { DOCUMENT_FILE, MANIFEST_FILE } from "../format/constants";
import { isJsonObject } from "../format/json";

export interface WorkspaceSummary {
  projectId: string;
  name: string;
  /** Time of the last snapshot. */
  updatedAt: string;
}

const utf8 = new TextDecoder("utf-8", { fatal: true });

async function readJson(store: WorkspaceStore, path: string): Promise<unknown> {
  const bytes = await store.read(path);
  if (!bytes) return undefined;
  return JSON.parse(utf8.decode(bytes));
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** What the project inventory shows of a workspace; null when it is incomplete or unreadable. */
export async function readWorkspaceSummary(
  store: WorkspaceStore,
): Promise<WorkspaceSummary | null> {
  let manifest: unknown;
  let document: unknown;
  try {
    manifest = await readJson(store, MANIFEST_FILE);
    document = await readJson(store, DOCUMENT_FILE);
  } catch {
    return null;
  }
  if (!isJsonObject(manifest) || !isJsonObject(document)) return null;
  if (typeof manifest.projectId !== "string") return null;
  return {
    projectId: manifest.projectId,
    name: typeof document.name === "string" ? document.name : UNTITLED_NAME,
    updatedAt: textOr(manifest.updatedAt, textOr(manifest.createdAt, "")),
  };
}
