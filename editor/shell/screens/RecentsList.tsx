import { memo, type ReactNode } from "react";
import type { InventoryEntry, RecentEntry } from "../../project";
import { EmptyState } from "../../panels";
import { Icon, useConfirm } from "../kit";
import { formatRelativeTime, shortenPath } from "../messages";
import { CopyBadges } from "./CopyBadges";
import { ProjectThumbnail } from "./ProjectThumbnail";

export interface RecentsListProps {
  recents: readonly RecentEntry[];
  /** The stored list is still being read: nothing is said about it yet. */
  cargando?: boolean;
  inventario: ReadonlyMap<string, InventoryEntry>;
  busy: boolean;
  onOpen: (entry: RecentEntry) => void;
  onForget: (projectId: string) => void;
  readThumbnail: (projectId: string) => Promise<string | null>;
}

/**
 * The recent projects. Drawn again only when its own props change: the root screen renders on
 * every change of the session or of its own state, and the rows are the welcome screen's most.
 */
export const RecentsList = memo(function RecentsList({
  recents,
  cargando = false,
  inventario,
  busy,
  onOpen,
  onForget,
  readThumbnail,
}: RecentsListProps): ReactNode {
  const confirm = useConfirm();
  const forget = async (entry: RecentEntry) => {
    const yes = await confirm({
      titulo: `¿Quitar «${entry.name}» de la lista?`,
      detalle:
        "Solo desaparece del atajo. El proyecto sigue en la app, y se encuentra en «Abrir un proyecto».",
      confirmar: "Quitar de la lista",
    });
    if (yes) onForget(entry.projectId);
  };
  return (
    <section className="md-card recientes" aria-busy={cargando}>
      <h2>Recientes</h2>
      {cargando ? null : recents.length === 0 ? (
        <EmptyState
          titulo="Todavía nada"
          detalle="Los proyectos que abras aparecerán aquí para volver a ellos de un clic."
        />
      ) : (
        <ul>
          {recents.map((entry) => {
            const local = entry.location.kind === "local" ? entry.location.path : null;
            return (
              <li key={entry.projectId}>
                <button
                  type="button"
                  className="md-list-item md-state"
                  disabled={busy}
                  title={local ?? entry.name}
                  onClick={() => onOpen(entry)}
                >
                  <ProjectThumbnail projectId={entry.projectId} read={readThumbnail} />
                  <span className="meta">
                    <strong>{entry.name}</strong>
                    <em>{formatRelativeTime(entry.openedAt)}</em>
                    {local !== null && <em className="ruta">{shortenPath(local)}</em>}
                  </span>
                  <CopyBadges entry={inventario.get(entry.projectId)} />
                </button>
                <button
                  type="button"
                  className="md-icon-button small quitar"
                  title="Quitar de la lista"
                  aria-label="Quitar de la lista"
                  disabled={busy}
                  onClick={() => void forget(entry)}
                >
                  <Icon nombre="cerrar" tamano={12} />
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
