import type { ReactNode } from "react";
import { formatByteSize, formatDateTime, type DriveSessionApi } from "../../shell";
import { conflictCopyName } from "../driveSync";
import type { NoticeLevel } from "../notices";
import { conflictFacts } from "./conflict";

const BANNER_CLASSES: Readonly<Record<NoticeLevel, string>> = {
  ok: "md-banner success",
  info: "md-banner",
  warning: "md-banner warn",
  danger: "md-banner error",
};

export interface DriveBannerProps {
  drive: DriveSessionApi;
  /** The open project's name ("Sin título" when it has none). */
  projectName: string;
  busy: boolean;
}

/** The editor's sync banner: what is wrong with the Drive copy, and what can be done. */
export function DriveBanner({ drive, projectName, busy }: DriveBannerProps): ReactNode {
  const { notice, status } = drive;
  if (!notice || (!notice.persistent && notice.action === "none")) return null;
  const facts = status?.kind === "conflict" ? conflictFacts(status.error) : null;
  return (
    <div className={BANNER_CLASSES[notice.level]} role="status">
      <p className="md-mensaje">
        <strong>{notice.headline}</strong> {notice.detail}
      </p>
      {notice.action === "signIn" && (
        <button
          type="button"
          className="md-button md-state filled"
          disabled={busy}
          onClick={() => void drive.signIn()}
        >
          Iniciar sesión en Google
        </button>
      )}
      {notice.action === "retryNow" && (
        <button
          type="button"
          className="md-button md-state tonal"
          disabled={busy}
          onClick={() => void drive.flush().catch(() => {})}
        >
          Reintentar ahora
        </button>
      )}
      {status?.kind === "conflict" && (
        <div className="conflict">
          {facts && (
            <p className="muted">
              La versión de Drive se guardó el {formatDateTime(facts.remoteModifiedAt)}
              {facts.remoteSize !== null && ` (${formatByteSize(facts.remoteSize)})`}.
            </p>
          )}
          <button
            type="button"
            className="md-button md-state tonal"
            disabled={busy}
            onClick={() => void drive.resolveConflict({ kind: "keepLocal" })}
          >
            Quedarme con lo de este equipo
          </button>
          <button
            type="button"
            className="md-button md-state text"
            disabled={busy}
            onClick={() => void drive.resolveConflict({ kind: "keepRemote" })}
          >
            Quedarme con lo de Drive
          </button>
          <button
            type="button"
            className="md-button md-state text"
            disabled={busy}
            onClick={() =>
              void drive.resolveConflict({
                kind: "keepBoth",
                name: conflictCopyName(projectName, new Date()),
              })
            }
          >
            Guardar las dos
          </button>
        </div>
      )}
    </div>
  );
}
