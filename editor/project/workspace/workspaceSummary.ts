import type { WorkspaceStore } from "../../history";
import { UNTITLED_NAME } from "../../model";
import { wholeFile, type FileSystem } from "../../platform";
import { DOCUMENT_FILE, MANIFEST_FILE } from "../format/constants";
import { isJsonObject } from "../format/json";
import { DirectoryWorkspaceStore, LOCAL } from "./directoryWorkspaceStore";

export interface WorkspaceSummary {
  projectId: string;
  name: string;
  /** Time of the last snapshot. */
  updatedAt: string;
}

/**
 * How much of each manifest and document one batched read brings. Real documents are far
 * smaller; a longer one is read again whole, alone.
 */
export const SUMMARY_READ_BYTES = 1024 * 1024;

const utf8 = new TextDecoder("utf-8", { fatal: true });

function parseJson(bytes: Uint8Array): unknown {
  return JSON.parse(utf8.decode(bytes));
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** The summary of a workspace from its manifest and document; null when either is unreadable. */
export function summaryOf(
  manifestBytes: Uint8Array | null,
  documentBytes: Uint8Array | null,
): WorkspaceSummary | null {
  if (!manifestBytes || !documentBytes) return null;
  let manifest: unknown;
  let document: unknown;
  try {
    manifest = parseJson(manifestBytes);
    document = parseJson(documentBytes);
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

/** What the project inventory shows of a workspace; null when it is incomplete or unreadable. */
export async function readWorkspaceSummary(
  store: WorkspaceStore,
): Promise<WorkspaceSummary | null> {
  try {
    return summaryOf(await store.read(MANIFEST_FILE), await store.read(DOCUMENT_FILE));
  } catch {
    return null;
  }
}

/**
 * The summaries of the readable workspaces among `projectIds`, in their order: every manifest
 * and document in one batched read, then any that the batch cut, read whole side by side.
 */
export async function readWorkspaceSummaries(
  fs: FileSystem,
  projectIds: readonly string[],
): Promise<WorkspaceSummary[]> {
  const paths = projectIds.flatMap((id) => {
    const store = DirectoryWorkspaceStore.existing(id, fs);
    return [store.path(MANIFEST_FILE), store.path(DOCUMENT_FILE)];
  });
  const reads = await fs.readFiles(paths, { ...LOCAL, maxBytes: SUMMARY_READ_BYTES });
  // An unreadable file leaves its workspace out of the list, as a missing one does.
  const bytes = await Promise.all(
    reads.map((read, i) => wholeFile(fs, paths[i], read, LOCAL).catch(() => null)),
  );
  const summaries: WorkspaceSummary[] = [];
  for (let i = 0; i < projectIds.length; i++) {
    const summary = summaryOf(bytes[2 * i], bytes[2 * i + 1]);
    if (summary) summaries.push(summary);
  }
  return summaries;
}
