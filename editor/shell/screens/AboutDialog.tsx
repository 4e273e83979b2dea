import type { ReactNode } from "react";
import { CREDITS, PRIVACY_NOTICE, TRADEMARK_NOTICE, TWEMOJI_CREDIT } from "../../catalog";
import { desktopPlatform } from "../../platform";
import { APP_VERSION } from "../../project";
import { ModalDialog } from "../kit";
import type { UpdaterApi, UpdateState } from "../updates";

export interface UpdateStatusLineProps {
  estado: UpdateState;
  onBuscar: () => void;
  onInstalar: () => void;
  onReiniciar: () => void;
}

/** One line about updates under the version. */
export function UpdateStatusLine({
  estado,
  onBuscar,
  onInstalar,
  onReiniciar,
}: UpdateStatusLineProps): ReactNode {
  switch (estado.kind) {
    case "quieto":
      return (
        <button type="button" className="md-button md-state text" onClick={onBuscar}>
          Buscar actualizaciones
        </button>
      );
    case "mirando":
      return <p className="muted">Buscando actualizaciones…</p>;
    case "aldia":
      return <p className="muted">Estás en la última versión.</p>;
    case "fallo":
      return <p className="muted">No se pudo comprobar si hay actualizaciones. {estado.mensaje}</p>;
    case "bajando":
      return (
        <p className="muted">
          Bajando {estado.version}
          {estado.porcentaje === null ? "…" : ` · ${estado.porcentaje} %`}
        </p>
      );
    case "lista":
      return (
        <button type="button" className="md-button md-state filled" onClick={onReiniciar}>
          Reiniciar para usar {estado.version}
        </button>
      );
    case "hay":
      return (
        <button type="button" className="md-button md-state filled" onClick={onInstalar}>
          Actualizar a {estado.version}
        </button>
      );
  }
}

function openAddress(url: string): void {
  // An address that cannot be opened shows nothing.
  void desktopPlatform()
    .shell.openUrl(url)
    .catch(() => {});
}

export function AboutDialog({
  onClose,
  actualizacion,
}: {
  onClose: () => void;
  actualizacion: UpdaterApi;
}): ReactNode {
  return (
    <ModalDialog titulo="Acerca de Vantile" ancho="34rem" onClose={onClose}>
      <div className="version">
        <span className="muted">Versión {APP_VERSION}</span>
        <UpdateStatusLine
          estado={actualizacion.estado}
          onBuscar={actualizacion.buscar}
          onInstalar={actualizacion.instalar}
          onReiniciar={actualizacion.reiniciar}
        />
      </div>
      <p>{PRIVACY_NOTICE}</p>
      <h3>Lo que lleva dentro</h3>
      <ul className="creditos">
        {CREDITS.map((c) => (
          <li key={c.nombre}>
            <div>
              <strong>{c.nombre}</strong>
              <span>{c.que}</span>
            </div>
            <button
              type="button"
              className="md-button md-state text"
              onClick={() => openAddress(c.url)}
            >
              {c.licencia}
            </button>
          </li>
        ))}
        <li>
          <div>
            <strong>{TWEMOJI_CREDIT.title}</strong>
            <span>{TWEMOJI_CREDIT.text}</span>
          </div>
          <button
            type="button"
            className="md-button md-state text"
            onClick={() => openAddress(TWEMOJI_CREDIT.license)}
          >
            CC-BY 4.0
          </button>
        </li>
      </ul>
      <p className="muted">{TRADEMARK_NOTICE}</p>
    </ModalDialog>
  );
}
