import type { HistoryEntry, ProjectManifest, StoredManifest } from "../../history";
import type { Project } from "../../model";

/** The document as a file holds it: everything but the run-time `storage`. */
export type StoredDocument = Omit<Project, "storage">;

export type ByteMap = Readonly<Record<string, Uint8Array>>;

/** The contents of a project file held in memory. */
export interface ProjectBundle {
  /** Every field as read; `schemaVersion` is the current one. */
  readonly manifest: ProjectManifest;
  readonly document: StoredDocument;
  readonly history: readonly HistoryEntry[];
  /** Asset id to the image's bytes, as imported. */
  readonly assets: ByteMap;
  readonly thumbnail: Uint8Array | null;
  /** Preview file name ("<savePointId>.webp") to bytes. */
  readonly previews: ByteMap;
}

/** What packing takes: the bundle's fields; a manifest may lack its last two keys. */
export interface PackInput {
  readonly manifest: ProjectManifest | StoredManifest;
  readonly document: StoredDocument | Project;
  readonly history: readonly HistoryEntry[];
  /** In the order they are to be written. */
  readonly assets: ByteMap;
  readonly thumbnail?: Uint8Array | null;
  readonly previews: ByteMap;
}

/** A map with no prototype, so that an entry named "__proto__" stays an entry. */
export function emptyByteMap(): Record<string, Uint8Array> {
  return Object.create(null) as Record<string, Uint8Array>;
}
