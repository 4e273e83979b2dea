import type { ReactNode } from "react";
import { formatByteSize, formatDateTime, Icon, type DriveSessionApi } from "../../shell";
import type { DriveListItem } from "../driveSync";
import { AccountLabel } from "./AccountLabel";
import { useDriveList } from "./useDriveList";

/** "<time> · <size>", the size only when Drive gave one. */
export function fileLine(item: DriveListItem): string {
  const time = formatDateTime(item.modifiedAt);
  return item.sizeBytes === null ? time : `${time} · ${formatByteSize(item.sizeBytes)}`;
}

/** The welcome screen's Google Drive card. */
export function DrivePanel({ drive, busy }: { drive: DriveSessionApi; busy: boolean }): ReactNode {
  const { items, failure, askToTrash } = useDriveList(drive, busy);
  if (!drive.signedIn) {
    return (
      <section className="md-card drive-panel">
        <h2>Google Drive</h2>
        <p className="muted">
          Conecta tu cuenta para que los proyectos se guarden solos y se abran en el móvil.
        </p>
        <button
          type="button"
          className="md-button md-state filled"
          disabled={busy}
          onClick={() => void drive.signIn()}
        >
          Iniciar sesión
        </button>
      </section>
    );
  }
  return (
    <section className="md-card drive-panel">
      <header>
        <h2>En Drive</h2>
        <AccountLabel cuenta={drive.cuenta} />
      </header>
      {failure !== null && <p className="error">{failure}</p>}
      {items === null && failure === null && <p className="muted">Cargando…</p>}
      {items !== null && items.length === 0 && (
        <p className="muted">Aún no has subido ningún proyecto.</p>
      )}
      {items !== null && items.length > 0 && (
        <ul>
          {items.map((item) => (
            <li key={item.fileId}>
              <button
                type="button"
                className="md-list-item md-state"
                disabled={busy}
                onClick={() => void drive.openFile(item.fileId)}
              >
                <span className="meta">
                  <strong>{item.name}</strong>
                  <em>{fileLine(item)}</em>
                </span>
              </button>
              <button
                type="button"
                className="md-icon-button small md-state quitar"
                title="Eliminar de Drive"
                aria-label={`Eliminar «${item.name}» de Drive`}
                disabled={busy}
                onClick={() => askToTrash(item)}
              >
                <Icon nombre="papelera" tamano={16} />
              </button>
            </li>
          ))}
        </ul>
      )}
      <button
        type="button"
        className="md-button md-state text"
        disabled={busy}
        onClick={() => void drive.signOut()}
      >
        Cerrar sesión
      </button>
    </section>
  );
}
