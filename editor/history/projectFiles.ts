// What the session needs of the project-file format, which is built on top of it.
import type { Project } from "../model";
import type { HistoryEntry } from "./historyEntry";
import type { StoredManifest } from "./manifest";

/** The document as files hold it: everything but the run-time `storage`. */
export type StoredDocument = Omit<Project, "storage">;

/** The contents of a project file held in memory; packing takes the same fields. */
export interface ProjectBundle {
  readonly manifest: StoredManifest;
  readonly document: StoredDocument;
  readonly history: readonly HistoryEntry[];
  /**
   * The bytes of "history.ndjson" as the file holds them, when reading them gives `history`
   * (blank, unreadable and dropped lines aside): written into the workspace as they are.
   */
  readonly historyLines?: Uint8Array;
  /** Asset id -> bytes; an image may be read from the file each time it is asked for. */
  readonly assets: Readonly<Record<string, Uint8Array>>;
  readonly thumbnail: Uint8Array | null;
  /** Preview file name ("<savePointId>.webp") -> bytes. */
  readonly previews: Readonly<Record<string, Uint8Array>>;
}

/** What packing takes: a bundle whose history may be the bytes of a workspace's log. */
export interface PackSource extends Omit<ProjectBundle, "history" | "historyLines"> {
  /** The entries, or "history.ndjson" as it stands: its unchanged lines go in as they are. */
  readonly history: readonly HistoryEntry[] | Uint8Array;
  /** How many leading bytes of `history` are whole lines known to be written as packing writes them. */
  readonly historyAsWritten?: number;
}

/** Builds the bytes of a project file from a bundle. */
export type ProjectPacker = (bundle: PackSource) => Uint8Array | Promise<Uint8Array>;

/** A save point's preview image as rendered: its bytes and format, the file extension. */
export interface VersionPreview {
  readonly bytes: Uint8Array;
  readonly format: string;
}

/** A preview read back, with its MIME type. */
export interface PreviewImage {
  readonly bytes: Uint8Array;
  readonly mime: string;
}

export function withoutStorage(project: Project): StoredDocument {
  const { storage: _storage, ...document } = project;
  return document;
}
