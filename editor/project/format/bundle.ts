import type {
  HistoryEntry,
  ProjectManifest,
  ProjectBundle as SessionBundle,
  StoredDocument,
  StoredManifest,
} from "../../history";
import type { Project } from "../../model";

export type { StoredDocument };

export type ByteMap = Readonly<Record<string, Uint8Array>>;

/** The contents of a project file held in memory, as the session opens it. */
export interface ProjectBundle extends SessionBundle {
  /** Every field as read; `schemaVersion` is the current one. */
  readonly manifest: ProjectManifest;
}

/** What packing takes: the bundle's fields; a manifest may lack its last two keys. */
export interface PackInput {
  readonly manifest: ProjectManifest | StoredManifest;
  readonly document: StoredDocument | Project;
  /**
   * The entries, or the bytes of a workspace's "history.ndjson": its lines are written as
   * they stand where they are what the entries read from them encode to, and encoded again
   * otherwise, so either form packs to the same file without holding every entry at once.
   */
  readonly history: readonly HistoryEntry[] | Uint8Array;
  /**
   * How many leading bytes of `history` are whole lines known to be written as they would be:
   * taken as they stand, unread (they are still counted against the history's bounds).
   */
  readonly historyAsWritten?: number;
  /** In the order they are to be written. */
  readonly assets: ByteMap;
  readonly thumbnail?: Uint8Array | null;
  readonly previews: ByteMap;
}

/** A map with no prototype, so that an entry named "__proto__" stays an entry. */
export function emptyByteMap(): Record<string, Uint8Array> {
  return Object.create(null) as Record<string, Uint8Array>;
}
