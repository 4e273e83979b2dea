import type { ReactNode } from "react";
import type { DriveSessionApi } from "../../shell";
import { AccountLabel } from "./AccountLabel";
import { DriveFileList } from "./DriveFileList";
import { useDriveList } from "./useDriveList";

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
        <DriveFileList
          items={items}
          busy={busy}
          onOpen={(item) => void drive.openFile(item.fileId)}
          onTrash={askToTrash}
          trashClassName="quitar"
        />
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
