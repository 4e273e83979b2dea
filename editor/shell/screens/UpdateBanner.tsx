import { useState, type ReactNode } from "react";
import type { UpdateState } from "../updates";

export interface UpdateBannerProps {
  estado: UpdateState;
  onInstalar: () => void;
  onReiniciar: () => void;
}

/** The welcome screen's banner while an update is on offer, downloading or installed. */
export function UpdateBanner({ estado, onInstalar, onReiniciar }: UpdateBannerProps): ReactNode {
  const [notasVisibles, setNotasVisibles] = useState(false);
  if (estado.kind === "hay") {
    return (
      <div className="md-banner actualizacion">
        <p className="md-mensaje">
          <strong>Hay una versión nueva</strong> Vantile {estado.version}
        </p>
        {estado.notas !== "" && (
          <button
            type="button"
            className="md-button md-state text dense"
            aria-expanded={notasVisibles}
            onClick={() => setNotasVisibles((v) => !v)}
          >
            {notasVisibles ? "Ocultar" : "Qué cambia"}
          </button>
        )}
        <button type="button" className="md-button md-state filled" onClick={onInstalar}>
          Actualizar
        </button>
        {notasVisibles && estado.notas !== "" && <p className="notas">{estado.notas}</p>}
      </div>
    );
  }
  if (estado.kind === "bajando") {
    return (
      <div className="md-banner actualizacion">
        <p className="md-mensaje">
          <strong>Bajando {estado.version}</strong>{" "}
          {estado.porcentaje === null ? "…" : `${estado.porcentaje} %`}
        </p>
      </div>
    );
  }
  if (estado.kind === "lista") {
    return (
      <div className="md-banner success actualizacion">
        <p className="md-mensaje">
          <strong>Vantile {estado.version} está lista</strong> Se aplica al reiniciar. Tus proyectos
          están guardados.
        </p>
        <button type="button" className="md-button md-state filled" onClick={onReiniciar}>
          Reiniciar ahora
        </button>
      </div>
    );
  }
  return null;
}
