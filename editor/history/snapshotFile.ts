// "document.json": the document without its run-time `storage`, as compact JSON.
import type { StoredDocument } from "./projectFiles";
import { encodeText, parseJsonObject } from "./workspaceText";
import { DOCUMENT_PATH } from "./workspaceLayout";

// The file also names the newest entry it contains. The manifest says the same, but it is
// written after the document: should only the document land, this key still tells which
// entries are already in it, so reopening never applies an entry twice.
const SNAPSHOT_SEQ_KEY = "snapshotSeq";

export function encodeSnapshot(document: StoredDocument, snapshotSeq: number): Uint8Array {
  return encodeText(JSON.stringify({ ...document, [SNAPSHOT_SEQ_KEY]: snapshotSeq }));
}

export interface DecodedSnapshot {
  readonly document: StoredDocument;
  /** The newest entry the document contains, when the file says so. */
  readonly snapshotSeq: number | null;
}

export function decodeSnapshot(bytes: Uint8Array): DecodedSnapshot {
  return splitSnapshotSeq(parseJsonObject(bytes, DOCUMENT_PATH) as unknown as StoredDocument);
}

/** The document without the key that names its newest entry, and that entry. */
export function splitSnapshotSeq(stored: StoredDocument): DecodedSnapshot {
  const { [SNAPSHOT_SEQ_KEY]: seq, ...document } = stored as StoredDocument &
    Record<string, unknown>;
  return {
    document: document as StoredDocument,
    snapshotSeq: typeof seq === "number" ? seq : null,
  };
}
