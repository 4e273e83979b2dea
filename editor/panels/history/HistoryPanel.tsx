import { useRef, useState } from "react";
import type { HistoryEntry, PreviewImage, SavePoint } from "../../history";
import { formatClockTime, formatDateTime, Icon, useConfirm } from "../../shell";
import { EmptyState } from "../widgets";
import { historyEntryText, historyRows } from "./historyRows";
import { SavePointPreview } from "./SavePointPreview";

export interface HistoryPanelProps {
  entries: readonly HistoryEntry[];
  savePoints: readonly SavePoint[];
  busy: boolean;
  onRestore: (id: string) => void;
  onRename: (id: string, label: string) => void;
  onDelete: (id: string) => void;
  readPreview: (id: string) => Promise<PreviewImage | null>;
}

// A long history shows its newest changes a page at a time, so that it costs what is shown.
const PAGE = 200;

/** The change log, newest first, with the save points in their places. */
export function HistoryPanel({
  entries,
  savePoints,
  busy,
  onRestore,
  onRename,
  onDelete,
  readPreview,
}: HistoryPanelProps) {
  const [renaming, setRenaming] = useState<{ id: string; text: string } | null>(null);
  const [shown, setShown] = useState(PAGE);
  // Escape ends the renaming; the blur that may follow must not rename after all.
  const cancelled = useRef(false);
  const confirmar = useConfirm();
  const remove = async (point: SavePoint) => {
    const yes = await confirmar({
      titulo: `¿Quitar «${point.label}» del registro?`,
      detalle:
        "Deja de ser un punto al que volver. Lo que hay en el proyecto no cambia, y los cambios siguen en la lista.",
      confirmar: "Quitar",
      peligro: true,
    });
    if (yes) onDelete(point.id);
  };
  const finishRename = () => {
    if (!renaming || cancelled.current) return;
    const text = renaming.text.trim();
    setRenaming(null);
    if (text !== "") onRename(renaming.id, text);
  };
  return (
    <section className="registro md-card" aria-label="Registro de cambios">
      <h2>Registro de cambios</h2>
      {entries.length === 0 ? (
        <EmptyState
          titulo="Todavía no has cambiado nada"
          detalle="Cada cosa que hagas aparecerá aquí. Con «Guardar» marcas un punto al que volver."
        />
      ) : (
        <ol className="cambios">
          {historyRows(entries, savePoints, shown).map((row) => {
            if (row.kind === "entry") {
              return (
                <li key={row.entry.seq} className="cambio">
                  <span className="que">{historyEntryText(row.entry)}</span>
                  <em>{formatClockTime(row.entry.at)}</em>
                </li>
              );
            }
            const { point } = row;
            const editing = renaming?.id === point.id;
            return (
              <li key={row.entry.seq} className="punto">
                <SavePointPreview id={point.id} label={point.label} read={readPreview} />
                <div className="datos">
                  {editing ? (
                    <input
                      autoFocus
                      aria-label={`Nombre de ${point.label}`}
                      value={renaming.text}
                      onChange={(event) => setRenaming({ id: point.id, text: event.target.value })}
                      onBlur={finishRename}
                      onKeyDown={(event) => {
                        if (event.key === "Enter") event.currentTarget.blur();
                        else if (event.key === "Escape") {
                          event.preventDefault();
                          cancelled.current = true;
                          event.currentTarget.blur();
                          setRenaming(null);
                        }
                      }}
                    />
                  ) : (
                    <button
                      type="button"
                      className="volver md-button text"
                      title="Volver a este punto"
                      disabled={busy}
                      onClick={() => onRestore(point.id)}
                    >
                      <Icon nombre="marcador" tamano={14} />
                      {point.label}
                    </button>
                  )}
                  <em>{formatDateTime(point.at)}</em>
                </div>
                <div className="mandos">
                  <button
                    type="button"
                    className="md-icon-button small"
                    title="Cambiar el nombre"
                    aria-label={`Cambiar el nombre de ${point.label}`}
                    disabled={busy}
                    onClick={() => {
                      cancelled.current = false;
                      setRenaming({ id: point.id, text: point.label });
                    }}
                  >
                    <Icon nombre="editar" tamano={12} />
                  </button>
                  <button
                    type="button"
                    className="md-icon-button small"
                    title="Quitar del registro"
                    aria-label={`Quitar ${point.label} del registro`}
                    disabled={busy}
                    onClick={() => void remove(point)}
                  >
                    <Icon nombre="cerrar" tamano={12} />
                  </button>
                </div>
              </li>
            );
          })}
        </ol>
      )}
      {entries.length > shown && (
        <button
          type="button"
          className="mas md-button text"
          onClick={() => setShown((n) => n + PAGE)}
        >
          Mostrar cambios anteriores ({entries.length - shown})
        </button>
      )}
    </section>
  );
}
