import type { ReactNode } from "react";
import { EmptyState } from "../../panels";
import type { SessionApi } from "../../shell";
import { DriveFileList } from "./DriveFileList";
import { useDriveList } from "./useDriveList";

/** The "Drive" tab of the dialog that opens a project. */
export function DriveProjectList({
  session,
  onClose,
}: {
  session: SessionApi;
  onClose: () => void;
}): ReactNode {
  const { drive, busy } = session;
  const { items, failure, askToTrash } = useDriveList(drive, busy);
  if (!drive.signedIn) {
    return (
      <>
        <p>Con tu cuenta conectada, los proyectos se guardan solos y se abren en el móvil.</p>
        <button
          type="button"
          className="md-button md-state filled"
          disabled={busy}
          onClick={() => void drive.signIn()}
        >
          Iniciar sesión en Google
        </button>
      </>
    );
  }
  return (
    <>
      {drive.cuenta?.emailAddress && <p className="muted">{drive.cuenta.emailAddress}</p>}
      {failure !== null && <p className="md-banner error">{failure}</p>}
      {items === null && failure === null && <p className="muted">Cargando…</p>}
      {items !== null && items.length === 0 && (
        <EmptyState
          titulo="Aún no has subido ningún proyecto"
          detalle="Lo que guardes en Drive aparecerá aquí, y también en el móvil."
        />
      )}
      {items !== null && items.length > 0 && (
        <DriveFileList
          items={items}
          busy={busy}
          onOpen={(item) => {
            onClose();
            void drive.openFile(item.fileId);
          }}
          onTrash={askToTrash}
          className="lista-proyectos"
        />
      )}
    </>
  );
}
