import { useState, type ReactNode } from "react";
import { copyKindsOf, type CopyKind, type InventoryEntry } from "../../project";
import { Icon, ModalDialog } from "../kit";
import { COPY_KIND_LABELS, shortenPath } from "../messages";
import type { CopySelection } from "../session";
import { COPY_KIND_ICONS } from "./CopyBadges";

/** What deleting each chosen copy does, in words. */
export function deleteConsequence(
  kind: CopyKind,
  entry: InventoryEntry,
  hayCuenta: boolean,
): string {
  if (kind === "workspace") {
    return "Se borra lo que hay dentro de la app, que es lo que recibe cada edición. No hay papelera: esto no vuelve.";
  }
  if (kind === "local") return `Se borra el archivo ${shortenPath(entry.copies.localPath ?? "")}.`;
  // Signed out, the file in Drive cannot be touched: only this computer forgets it.
  if (!hayCuenta) {
    return "No has iniciado sesión en Google: el archivo de Drive no se toca, solo se olvida en este equipo.";
  }
  return "Va a la papelera de Google Drive, donde se recupera durante 30 días.";
}

export interface DeleteProjectDialogProps {
  entry: InventoryEntry;
  busy: boolean;
  /** Signed in to Google: only then does a Drive copy go to Drive's trash. */
  hayCuenta?: boolean;
  onClose: () => void;
  onEliminar: (choice: CopySelection) => void;
}

export function DeleteProjectDialog({
  entry,
  busy,
  hayCuenta = true,
  onClose,
  onEliminar,
}: DeleteProjectDialogProps): ReactNode {
  const [choice, setChoice] = useState<CopySelection>({
    workspace: true,
    local: true,
    drive: true,
  });
  const kinds = copyKindsOf(entry);
  const chosen = kinds.filter((k) => choice[k]);
  const total = chosen.length === kinds.length;
  const empty = chosen.length === 0;
  const toDriveTrash = choice.drive && entry.copies.driveFileId !== null && hayCuenta;
  const toggle = (kind: CopyKind) => setChoice((c) => ({ ...c, [kind]: !c[kind] }));
  return (
    <ModalDialog
      titulo={`Eliminar «${entry.name}»`}
      ancho="32rem"
      cerrable={false}
      onClose={onClose}
    >
      <p className="muted">Elige de dónde se quita. Lo que dejes sin marcar se queda.</p>
      <div className="sitios">
        {kinds.map((kind) => (
          <label
            key={kind}
            className={choice[kind] ? "md-state sitio marcado" : "md-state sitio"}
            title={kind === "local" ? (entry.copies.localPath ?? "") : undefined}
          >
            <input type="checkbox" checked={choice[kind]} onChange={() => toggle(kind)} />
            <Icon nombre={COPY_KIND_ICONS[kind]} tamano={24} />
            <span>{COPY_KIND_LABELS[kind]}</span>
          </label>
        ))}
      </div>
      {!empty && (
        <ul className="consecuencias">
          {chosen.map((kind) => (
            <li key={kind}>{deleteConsequence(kind, entry, hayCuenta)}</li>
          ))}
        </ul>
      )}
      {total && (
        <div className="md-banner error">
          Se va de todas partes: el proyecto deja de existir en este dispositivo
          {toDriveTrash ? " y solo se podrá recuperar de la papelera de Drive." : "."}
        </div>
      )}
      <footer>
        <button type="button" onClick={onClose}>
          Cancelar
        </button>
        <button
          type="button"
          className={total ? "md-button md-state filled danger" : "md-button md-state filled"}
          disabled={busy || empty}
          onClick={() => onEliminar(choice)}
        >
          {empty ? "No hay nada marcado" : "Eliminar"}
        </button>
      </footer>
    </ModalDialog>
  );
}
