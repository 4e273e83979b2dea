import type { RecentEntry } from "./recents";
import type { WorkspaceSummary } from "./workspaceSummary";

export interface ProjectCopies {
  workspace: boolean;
  localPath: string | null;
  driveFileId: string | null;
}

export interface InventoryEntry {
  projectId: string;
  name: string;
  updatedAt: string;
  openedAt: string | null;
  copies: ProjectCopies;
  /** A Drive file id is known but no Drive listing confirmed it. */
  driveUnverified: boolean;
}

export interface DriveFileRecordLike {
  fileId: string;
  headRevisionId?: string | null;
}

export type CopyKind = "workspace" | "local" | "drive";

export interface InventoryInput {
  workspaces: readonly WorkspaceSummary[];
  recents: readonly RecentEntry[];
  /** Remembered Drive files by project id, as a map or a plain record. */
  driveFiles:
    ReadonlyMap<string, DriveFileRecordLike> | Readonly<Record<string, DriveFileRecordLike>>;
  /** File ids found by the latest Drive listing; null when there is none. */
  driveConfirmed: ReadonlySet<string> | readonly string[] | null;
}

function sortTime(value: string): number {
  const t = Date.parse(value);
  // A time that cannot be read sorts after every readable one.
  return Number.isNaN(t) ? Number.NEGATIVE_INFINITY : t;
}

/** Every project known on this computer, with the copies of each, newest first. */
export function buildInventory(input: InventoryInput): InventoryEntry[] {
  const byId = new Map<string, InventoryEntry>();
  const made: InventoryEntry[] = [];
  const add = (entry: InventoryEntry): InventoryEntry => {
    byId.set(entry.projectId, entry);
    made.push(entry);
    return entry;
  };
  for (const w of input.workspaces) {
    if (byId.has(w.projectId)) continue;
    add({
      projectId: w.projectId,
      name: w.name,
      updatedAt: w.updatedAt,
      openedAt: null,
      copies: { workspace: true, localPath: null, driveFileId: null },
      driveUnverified: false,
    });
  }
  for (const r of input.recents) {
    const entry =
      byId.get(r.projectId) ??
      add({
        projectId: r.projectId,
        name: r.name,
        updatedAt: r.openedAt,
        openedAt: null,
        copies: { workspace: false, localPath: null, driveFileId: null },
        driveUnverified: false,
      });
    entry.openedAt = r.openedAt;
    if (r.location.kind === "local") entry.copies.localPath = r.location.path;
    if (r.location.kind === "drive") entry.copies.driveFileId = r.location.fileId;
  }
  const driveFiles =
    input.driveFiles instanceof Map ? [...input.driveFiles] : Object.entries(input.driveFiles);
  for (const [projectId, record] of driveFiles) {
    const entry = byId.get(projectId);
    if (entry) entry.copies.driveFileId = record.fileId;
  }
  const confirmed = input.driveConfirmed === null ? null : new Set(input.driveConfirmed);
  for (const entry of made) {
    const id = entry.copies.driveFileId;
    entry.driveUnverified = id !== null && (confirmed === null || !confirmed.has(id));
  }
  return made
    .map((entry, order) => ({ entry, order, at: sortTime(entry.updatedAt) }))
    .sort((a, b) => (b.at === a.at ? a.order - b.order : b.at > a.at ? 1 : -1))
    .map((x) => x.entry);
}

export function copyKindsOf(entry: InventoryEntry): CopyKind[] {
  const kinds: CopyKind[] = [];
  if (entry.copies.workspace) kinds.push("workspace");
  if (entry.copies.localPath !== null) kinds.push("local");
  if (entry.copies.driveFileId !== null) kinds.push("drive");
  return kinds;
}

/** An entry without any copy cannot be opened. */
export function hasAnyCopy(entry: InventoryEntry): boolean {
  return copyKindsOf(entry).length > 0;
}
