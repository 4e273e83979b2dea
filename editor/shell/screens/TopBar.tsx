import type { ReactNode } from "react";
import { memo } from "react";
import type { SessionApi } from "../session";
import { Icon } from "../kit";
import { ProjectNameField } from "./ProjectNameField";
import { SaveButton } from "./SaveButton";
import { DriveBadge } from "./slots";

/** What the bar reads of the session; every other change of it (an edit's document) is none. */
const READ = [
  "busy",
  "canUndo",
  "canRedo",
  "dirtySinceSave",
  "drive",
  "renameProject",
  "create",
  "undo",
  "redo",
] as const satisfies readonly (keyof SessionApi)[];

export interface TopBarProps {
  /** Only what `READ` names, so the bar cannot read a field its comparison leaves out. */
  session: Pick<SessionApi, (typeof READ)[number]>;
  /** The name to show, or null when no project is being edited. */
  nombre: string | null;
  onVolver?: () => void;
  onExportar?: () => void;
  onAbrir: () => void;
  onGuardar: () => void;
  onGuardarComo: () => void;
}

function sameBar(a: TopBarProps, b: TopBarProps): boolean {
  const keys = Object.keys(b) as (keyof TopBarProps)[];
  return (
    Object.keys(a).length === keys.length &&
    keys.every((k) =>
      k === "session"
        ? READ.every((field) => Object.is(a.session[field], b.session[field]))
        : Object.is(a[k], b[k]),
    )
  );
}

export const TopBar = memo(function TopBar({
  session,
  nombre,
  onVolver,
  onExportar,
  onAbrir,
  onGuardar,
  onGuardarComo,
}: TopBarProps): ReactNode {
  const { busy } = session;
  return (
    <div className="titlebar">
      {onVolver ? (
        <button
          type="button"
          className="md-icon-button md-state volver"
          title="Volver al inicio"
          aria-label="Volver al inicio"
          onClick={onVolver}
        >
          <Icon nombre="atras" tamano={20} />
        </button>
      ) : (
        <span className="marca">Vantile</span>
      )}
      {nombre !== null && (
        <>
          <ProjectNameField nombre={nombre} onRename={session.renameProject} />
          <DriveBadge drive={session.drive} />
        </>
      )}
      <nav>
        <button
          type="button"
          className="md-button md-state text"
          disabled={busy}
          onClick={() => void session.create()}
        >
          Nuevo
        </button>
        <button type="button" className="md-button md-state text" disabled={busy} onClick={onAbrir}>
          Abrir…
        </button>
        <span className="spacer" />
        {nombre !== null && (
          <>
            <button
              type="button"
              className="md-icon-button md-state"
              title="Deshacer  ⌘Z"
              aria-label="Deshacer"
              disabled={!session.canUndo || busy}
              onClick={() => void session.undo()}
            >
              <Icon nombre="deshacer" tamano={20} />
            </button>
            <button
              type="button"
              className="md-icon-button md-state"
              title="Rehacer  ⇧⌘Z"
              aria-label="Rehacer"
              disabled={!session.canRedo || busy}
              onClick={() => void session.redo()}
            >
              <Icon nombre="rehacer" tamano={20} />
            </button>
            <button
              type="button"
              className="md-button md-state tonal"
              disabled={busy}
              onClick={onExportar}
            >
              <Icon nombre="exportar" tamano={18} />
              Exportar
            </button>
            <SaveButton
              busy={busy}
              sucio={session.dirtySinceSave}
              onGuardar={onGuardar}
              onGuardarComo={onGuardarComo}
            />
          </>
        )}
      </nav>
    </div>
  );
}, sameBar);
