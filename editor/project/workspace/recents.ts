import type { ProjectLocation } from "../../model";
import { isJsonObject } from "../format/json";

export type RecentLocation =
  | { readonly kind: "drive"; readonly fileId: string }
  | { readonly kind: "local"; readonly path: string }
  | { readonly kind: "workspace" };

export interface RecentEntry {
  readonly projectId: string;
  /** "Sin título" for a project without a name. */
  readonly name: string;
  /** ISO-8601 UTC with milliseconds: last opened or refreshed. */
  readonly openedAt: string;
  readonly location: RecentLocation;
}

/** Entries kept when one is added. */
export const MAX_RECENTS = 24;
/** Entries accepted when the stored list is read. */
export const MAX_STORED_RECENTS = 200;

export function recentLocationOf(location: ProjectLocation): RecentLocation {
  switch (location.kind) {
    case "drive":
      return { kind: "drive", fileId: location.fileId };
    case "local":
      return { kind: "local", path: location.path };
    default:
      return { kind: "workspace" };
  }
}

/** The entry first, then the list without that project, cut to `limit`. */
export function pushRecent(
  list: readonly RecentEntry[],
  entry: RecentEntry,
  limit: number = MAX_RECENTS,
): RecentEntry[] {
  return [entry, ...list.filter((e) => e.projectId !== entry.projectId)].slice(0, limit);
}

export function dropRecent(list: readonly RecentEntry[], projectId: string): RecentEntry[] {
  return list.filter((e) => e.projectId !== projectId);
}

/** Entries that pointed to a deleted Drive file now live only in their workspace. */
export function unlinkDriveRecents(list: readonly RecentEntry[], fileId: string): RecentEntry[] {
  return list.map((e) =>
    e.location.kind === "drive" && e.location.fileId === fileId
      ? { ...e, location: { kind: "workspace" } }
      : e,
  );
}

function validLocation(value: unknown): boolean {
  if (!isJsonObject(value)) return false;
  switch (value.kind) {
    case "drive":
      return typeof value.fileId === "string";
    case "local":
      return typeof value.path === "string";
    case "workspace":
      return true;
    default:
      return false;
  }
}

function timeOf(value: unknown): number {
  return typeof value === "string" ? Date.parse(value) : Number.NaN;
}

/** The stored list cleaned: valid entries only (kept whole), newest first, at most 200. */
export function parseRecents(stored: unknown): RecentEntry[] {
  if (!Array.isArray(stored)) return [];
  const valid = stored.filter(
    (e): e is RecentEntry =>
      isJsonObject(e) &&
      typeof e.projectId === "string" &&
      typeof e.name === "string" &&
      !Number.isNaN(timeOf(e.openedAt)) &&
      validLocation(e.location),
  );
  return valid
    .map((entry, order) => ({ entry, order, at: timeOf(entry.openedAt) }))
    .sort((a, b) => b.at - a.at || a.order - b.order)
    .slice(0, MAX_STORED_RECENTS)
    .map((x) => x.entry);
}
