// Reading what a workspace holds, as the session left it.
import type { HistoryEntry } from "./historyEntry";
import type { ProjectManifest, StoredManifest } from "./manifest";
import { normalizeManifest } from "./manifest";
import { SCHEMA_VERSION } from "./constants";
import { decodeHistoryLazilyInSlices, decodeHistoryLines } from "./ndjson";
import { nextTask } from "./nextTask";
import type { StoredDocument } from "./projectFiles";
import { decodeSnapshot } from "./snapshotFile";
import { DOCUMENT_PATH, HISTORY_PATH, MANIFEST_PATH } from "./workspaceLayout";
import type { WorkspaceStore } from "./workspaceStore";
import { parseJsonObject } from "./workspaceText";

export interface StoredWorkspace {
  readonly manifest: ProjectManifest;
  readonly document: StoredDocument;
  /** The newest entry the document contains. */
  readonly snapshotSeq: number;
  readonly entries: HistoryEntry[];
  /** "history.ndjson" ends in part of a line, which the next append would run into. */
  readonly logEndsMidLine: boolean;
}

/** Null when the manifest or the document is missing; a file that is not JSON fails. */
export async function readWorkspace(store: WorkspaceStore): Promise<StoredWorkspace | null> {
  const manifestBytes = await store.read(MANIFEST_PATH);
  const documentBytes = await store.read(DOCUMENT_PATH);
  if (manifestBytes === null || documentBytes === null) return null;
  const stored = parseJsonObject(manifestBytes, MANIFEST_PATH) as unknown as StoredManifest;
  const manifest = normalizeManifest(stored);
  const { document, snapshotSeq } = decodeSnapshot(documentBytes);
  // An older format has its operations migrated, which reads them all anyway.
  const log = await readLog(store, manifest.schemaVersion === SCHEMA_VERSION);
  return {
    manifest,
    document,
    snapshotSeq: snapshotSeq ?? manifest.snapshotSeq,
    entries: log.entries,
    logEndsMidLine: log.endsMidLine,
  };
}

const tailText = new TextDecoder("utf-8");

/** `lazily`: each entry's operation is read on first use, as a file's are. */
async function readLog(
  store: WorkspaceStore,
  lazily = false,
): Promise<{ entries: HistoryEntry[]; endsMidLine: boolean }> {
  const bytes = await (store.readText?.(HISTORY_PATH) ?? store.read(HISTORY_PATH));
  if (bytes === null) return { entries: [], endsMidLine: false };
  // Line by line: the whole history is never held as one string. A long one is read in slices,
  // the page's thread given back between them.
  const { entries } = lazily
    ? await decodeHistoryLazilyInSlices(bytes, nextTask)
    : decodeHistoryLines(bytes);
  // A program stopped during an append leaves a line without its "\n". A line feed never sits
  // inside a UTF-8 sequence, so the part after the last one decodes on its own.
  const tail = bytes.subarray(bytes.lastIndexOf(0x0a) + 1);
  const endsMidLine = tailText.decode(tail).trim() !== "";
  return { entries, endsMidLine };
}

/** The files directly inside a folder, keyed by their name after the folder, in path order. */
export async function readFolder(
  store: WorkspaceStore,
  folder: string,
): Promise<Record<string, Uint8Array>> {
  const files: [string, Uint8Array][] = [];
  for (const path of await store.list(folder)) {
    const bytes = await store.read(path);
    if (bytes !== null) files.push([path.slice(folder.length), bytes]);
  }
  return Object.fromEntries(files);
}
