import { useState, type ReactNode } from "react";
import { hasAnyCopy, type InventoryEntry } from "../../project";
import { EmptyState } from "../../panels";
import { Icon, ModalDialog } from "../kit";
import { formatRelativeTime } from "../messages";
import type { CopySelection, SessionApi } from "../session";
import { CopyBadges } from "./CopyBadges";
import { DeleteProjectDialog } from "./DeleteProjectDialog";
import { ProjectThumbnail } from "./ProjectThumbnail";
import { DriveProjectsSlot } from "./slots";
import { useInventory } from "./useInventory";
import { withOpenName } from "./openName";

type Tab = "equipo" | "drive";

export function OpenDialog({
  session,
  onClose,
}: {
  session: SessionApi;
  onClose: () => void;
}): ReactNode {
  const [tab, setTab] = useState<Tab>("equipo");
  return (
    <ModalDialog titulo="Abrir un proyecto" ancho="38rem" onClose={onClose}>
      <div className="md-segmented" role="tablist">
        {(
          [
            ["equipo", "Este equipo"],
            ["drive", "Drive"],
          ] as const
        ).map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            className={tab === id ? "selected" : undefined}
            aria-selected={tab === id}
            onClick={() => setTab(id)}
          >
            {label}
          </button>
        ))}
      </div>
      {tab === "equipo" ? (
        <LocalProjectList session={session} onClose={onClose} />
      ) : (
        <DriveProjectsSlot session={session} onClose={onClose} />
      )}
    </ModalDialog>
  );
}

export function LocalProjectList({
  session,
  onClose,
}: {
  session: SessionApi;
  onClose: () => void;
}): ReactNode {
  const [inventory, reload] = useInventory(session.loadInventory, null);
  const [doomed, setDoomed] = useState<InventoryEntry | null>(null);
  const remove = (entry: InventoryEntry, choice: CopySelection) => {
    setDoomed(null);
    // A failed deletion shows in the banner; the list is loaded again all the same.
    void session.deleteProject(entry, choice).finally(reload);
  };
  return (
    <>
      <button
        type="button"
        className="md-button md-state tonal"
        disabled={session.busy}
        onClick={() => {
          onClose();
          void session.openFile();
        }}
      >
        <Icon nombre="carpeta" tamano={18} />
        Buscar un archivo .vantile…
      </button>
      {inventory.kind === "loading" && <p className="muted">Cargando…</p>}
      {inventory.kind === "failed" && (
        <div className="md-banner error">
          <p className="md-mensaje">
            <strong>No se pudo leer la lista de proyectos.</strong> {inventory.message}
          </p>
          <button type="button" className="md-button md-state text dense" onClick={reload}>
            Reintentar
          </button>
        </div>
      )}
      {inventory.kind === "ready" && inventory.entries.length === 0 && (
        <EmptyState
          titulo="Nada guardado aquí todavía"
          detalle="Los proyectos que empieces en este equipo aparecerán en esta lista, estén guardados o no."
        />
      )}
      {inventory.kind === "ready" && inventory.entries.length > 0 && (
        <ul className="lista-proyectos">
          {withOpenName(inventory.entries, session.project).map((entry) => (
            <li key={entry.projectId}>
              <button
                type="button"
                className="md-list-item md-state"
                disabled={session.busy || !hasAnyCopy(entry)}
                title={entry.copies.localPath ?? entry.name}
                onClick={() => {
                  onClose();
                  void session.openKnown(entry);
                }}
              >
                <ProjectThumbnail projectId={entry.projectId} read={session.readThumbnail} />
                <span className="meta">
                  <strong>{entry.name}</strong>
                  <em>{formatRelativeTime(entry.updatedAt)}</em>
                </span>
                <CopyBadges entry={entry} />
              </button>
              <button
                type="button"
                className="md-icon-button small md-state"
                title={`Eliminar «${entry.name}»`}
                aria-label={`Eliminar «${entry.name}»`}
                disabled={session.busy}
                onClick={() => setDoomed(entry)}
              >
                <Icon nombre="papelera" tamano={16} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {doomed && (
        <DeleteProjectDialog
          entry={doomed}
          busy={session.busy}
          hayCuenta={session.drive.signedIn}
          onClose={() => setDoomed(null)}
          onEliminar={(choice) => remove(doomed, choice)}
        />
      )}
    </>
  );
}
