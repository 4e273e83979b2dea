import type { Artboard, Id, Project } from "../../model";
import { findArtboard, ORIENTATION_LABELS } from "../../model";
import type { ConfirmFunction } from "../../shell";
import { flipOrientation } from "./background";
import { formatPixelSize } from "./pixelSize";

export interface FormatCardProps {
  project: Project;
  activo: Id;
  busy: boolean;
  confirmar: ConfirmFunction;
  onRemove: (id: Id) => void;
  onUpdate: (id: Id, patch: Partial<Omit<Artboard, "id">>) => void;
  onSetPrimary: (id: Id) => void;
}

/** The active format: its size, orientation and place among the others. */
export function FormatCard({
  project,
  activo,
  busy,
  confirmar,
  onRemove,
  onUpdate,
  onSetPrimary,
}: FormatCardProps) {
  const artboard = findArtboard(project, activo);
  if (!artboard) return null;
  const primary = artboard.id === project.primaryArtboardId;
  const remove = async () => {
    const yes = await confirmar({
      titulo: `¿Eliminar el formato «${artboard.name}»?`,
      detalle:
        "Se pierden los ajustes de posición que hayas hecho solo para este formato. El resto del proyecto no cambia, y se puede deshacer con ⌘Z.",
      confirmar: "Eliminar el formato",
      peligro: true,
    });
    if (yes) onRemove(artboard.id);
  };
  return (
    <div className="acciones-formato">
      <span className="medida">{formatPixelSize(artboard)}</span>
      {artboard.ratio.a !== artboard.ratio.b && (
        <button
          type="button"
          className="md-button outlined dense"
          title="Cambiar la orientación"
          disabled={busy}
          onClick={() =>
            onUpdate(artboard.id, { orientation: flipOrientation(artboard.orientation) })
          }
        >
          {ORIENTATION_LABELS[artboard.orientation]}
        </button>
      )}
      {!primary && (
        <>
          <button
            type="button"
            className="md-button text dense"
            disabled={busy}
            onClick={() => onSetPrimary(artboard.id)}
          >
            Hacer principal
          </button>
          <button
            type="button"
            className="md-button text dense danger"
            disabled={busy}
            onClick={() => void remove()}
          >
            Eliminar
          </button>
        </>
      )}
      {primary && project.artboards.length > 1 && (
        <span className="nota">Los demás formatos derivan de este</span>
      )}
    </div>
  );
}
