import type { ReactNode } from "react";
import { Icon, ModalDialog } from "../kit";

export interface SaveDestinationDialogProps {
  hayCuenta: boolean;
  driveDisponible: boolean;
  busy: boolean;
  onDrive: () => void;
  onLocal: () => void;
  onClose: () => void;
}

export function SaveDestinationDialog({
  hayCuenta,
  driveDisponible,
  busy,
  onDrive,
  onLocal,
  onClose,
}: SaveDestinationDialogProps): ReactNode {
  return (
    <ModalDialog titulo="¿Dónde guardo este proyecto?" ancho="34rem" onClose={onClose}>
      <p>
        Los cambios ya se están guardando en este equipo mientras trabajas. Esto es dónde va a vivir
        el proyecto para poder volver a él.
      </p>
      <div className="donde">
        <button
          type="button"
          className="md-state opcion"
          disabled={busy || !driveDisponible}
          onClick={onDrive}
        >
          <Icon nombre="nube" tamano={28} />
          <strong>En mi Google Drive</strong>
          <span>
            Se sube solo con cada cambio y lo abres en el móvil.
            {hayCuenta ? "" : " Se abrirá el navegador para iniciar sesión."}
          </span>
        </button>
        <button type="button" className="md-state opcion" disabled={busy} onClick={onLocal}>
          <Icon nombre="carpeta" tamano={28} />
          <strong>En este equipo</strong>
          <span>
            Un archivo <code>.vantile</code> en la carpeta que elijas. Si pierdes el equipo, pierdes
            el proyecto.
          </span>
        </button>
      </div>
    </ModalDialog>
  );
}
