import type { ConflictInfo } from "../driveSync";

/** The conflict's facts from a status error, read by shape (the status may come from afar). */
export function conflictFacts(error: unknown): ConflictInfo | null {
  if (typeof error !== "object" || error === null) return null;
  const e = error as { fileId?: unknown; expectedRevision?: unknown; remote?: unknown };
  const remote = e.remote as
    { modifiedTime?: unknown; headRevisionId?: unknown; size?: unknown } | undefined;
  if (typeof e.fileId !== "string" || typeof remote !== "object" || remote === null) return null;
  return {
    fileId: e.fileId,
    remoteModifiedAt: typeof remote.modifiedTime === "string" ? remote.modifiedTime : "",
    expectedRevision: typeof e.expectedRevision === "string" ? e.expectedRevision : null,
    remoteRevision: typeof remote.headRevisionId === "string" ? remote.headRevisionId : null,
    remoteSize: typeof remote.size === "number" ? remote.size : null,
  };
}
