// "manifest.json": what the workspace holds besides the document and the log.
import type { IsoTime } from "../model";
import { SCHEMA_VERSION } from "./constants";

export interface SavePoint {
  readonly id: string;
  readonly label: string;
  readonly at: IsoTime;
  /** The newest entry's `seq` when it was made; 0 for an empty history. */
  readonly seq: number;
  /** "versions/<id>.<format>"; absent without a preview or once the preview was pruned. */
  readonly preview?: string;
}

/** A manifest as read from a file, where the last two keys may be missing. */
export interface StoredManifest {
  readonly schemaVersion: number;
  readonly appVersion: string;
  readonly createdAt: IsoTime;
  /** When the last snapshot was written. */
  readonly updatedAt: IsoTime;
  readonly projectId: string;
  /** The newest `seq` whose effect "document.json" contains; 0 when absent. */
  readonly snapshotSeq?: number;
  /** Oldest first; none when absent. */
  readonly savePoints?: readonly SavePoint[];
  /** Keys of other versions are kept as read and written back unchanged. */
  readonly [key: string]: unknown;
}

export interface ProjectManifest extends StoredManifest {
  readonly snapshotSeq: number;
  readonly savePoints: readonly SavePoint[];
}

export function newManifest(projectId: string, appVersion: string, now: IsoTime): ProjectManifest {
  return {
    schemaVersion: SCHEMA_VERSION,
    appVersion,
    createdAt: now,
    updatedAt: now,
    projectId,
    snapshotSeq: 0,
    savePoints: [],
  };
}

/** The stored manifest with its key order, `snapshotSeq` 0 and no save points when absent. */
export function normalizeManifest(stored: StoredManifest): ProjectManifest {
  const snapshotSeq = typeof stored.snapshotSeq === "number" ? stored.snapshotSeq : 0;
  const savePoints = Array.isArray(stored.savePoints) ? stored.savePoints : [];
  return { ...stored, snapshotSeq, savePoints };
}

/** Two-space indentation, no line break after the closing brace. */
export function encodeManifest(manifest: ProjectManifest): string {
  return JSON.stringify(manifest, null, 2);
}
