import type { MouseEvent } from "react";
import {
  deleteElementOp,
  duplicateElementOp,
  REORDER_LABELS,
  reorderElementOp,
  setGroupLockOp,
  setGroupVisibilityOp,
  setVisibilityOp,
  updateElementOp,
} from "../../canvas";
import type { Artboard, GroupElement, Id, Project } from "../../model";
import { findElement } from "../../model";
import { Icon, useConfirm } from "../../shell";
import type { EditFn } from "../inspector";
import { EmptyState } from "../widgets";
import type { LayerRow } from "./layerRows";
import { LAYER_DRAG_TYPE, LAYER_KIND_ICONS, layerRows, moveLayerOp } from "./layerRows";

export interface LayersPanelProps {
  project: Project;
  artboard: Artboard;
  selected: Id | null;
  selection: readonly Id[];
  select: (id: Id | null) => void;
  onToggle: (id: Id) => void;
  onSelection: (ids: readonly Id[]) => void;
  edit: EditFn;
  busy: boolean;
}

/** The elements topmost first, with their eye and lock, and the steps of the selected one. */
export function LayersPanel(props: LayersPanelProps) {
  const { project, artboard, selected, selection, select, onToggle, onSelection, edit, busy } =
    props;
  const confirmar = useConfirm();
  const rows = layerRows(project, artboard, selection);

  const toggleVisible = (row: LayerRow) => {
    const op =
      row.element.type === "group"
        ? setGroupVisibilityOp(project, artboard, row.element as GroupElement, !row.visible)
        : setVisibilityOp(project, artboard, row.element, !row.visible);
    if (op) void edit(op);
  };
  const toggleLock = (row: LayerRow) => {
    const op =
      row.element.type === "group"
        ? setGroupLockOp(project, row.element as GroupElement, !row.locked)
        : updateElementOp(row.element, { locked: !row.locked });
    if (op) void edit(op);
  };
  const click = (row: LayerRow, event: MouseEvent) => {
    if (row.element.type === "group") onSelection(row.members.map((m) => m.id));
    else if (event.shiftKey || event.metaKey || event.ctrlKey) onToggle(row.element.id);
    else select(row.element.id);
  };

  const reorder = (place: "forward" | "backward") => {
    if (!selected) return;
    const op = reorderElementOp(project, selected, place);
    if (op) void edit(op);
  };
  const duplicate = async () => {
    if (!selected) return;
    const made = duplicateElementOp(project, selected);
    if (!made) return;
    await edit(made.op);
    select(made.id);
  };
  const remove = async () => {
    if (!selected) return;
    const name = findElement(project, selected)?.name ?? "este elemento";
    const yes = await confirmar({
      titulo: `¿Eliminar «${name}»?`,
      detalle: "Se queda en la galería, y se puede deshacer con ⌘Z.",
      confirmar: "Eliminar",
      peligro: true,
    });
    if (!yes) return;
    const op = deleteElementOp(project, selected);
    if (!op) return;
    select(null);
    void edit(op);
  };

  return (
    <section className="capas md-card" aria-label="Capas">
      <header>
        <h2>Capas</h2>
      </header>
      {rows.length === 0 ? (
        <EmptyState
          titulo="El lienzo está vacío"
          detalle="Añade un texto, una forma o una pegatina con los botones de arriba. Lo que pongas aquí es exactamente lo que se exporta."
        />
      ) : (
        <ul>
          {rows.map((row) => {
            const { element } = row;
            // Members move with their group's order; a group record itself is never drawn.
            const movable = !row.child && element.type !== "group";
            const classes = ["capa", row.child ? "hija" : "", row.marked ? "activa" : ""]
              .filter(Boolean)
              .join(" ");
            return (
              <li
                key={`${row.child ? "hija" : "capa"}:${element.id}`}
                className={classes}
                aria-selected={row.marked}
                draggable={movable}
                onClick={(event) => click(row, event)}
                onDragStart={(event) => {
                  event.dataTransfer.setData(LAYER_DRAG_TYPE, element.id);
                  event.dataTransfer.effectAllowed = "move";
                }}
                onDragOver={(event) => {
                  if (movable && event.dataTransfer.types.includes(LAYER_DRAG_TYPE))
                    event.preventDefault();
                }}
                onDrop={(event) => {
                  const id = event.dataTransfer.getData(LAYER_DRAG_TYPE);
                  if (!movable || !id) return;
                  event.preventDefault();
                  const op = moveLayerOp(project, id, element.id);
                  if (op) void edit(op);
                }}
              >
                <button
                  type="button"
                  title={row.visible ? "Ocultar" : "Mostrar"}
                  aria-label={`${row.visible ? "Ocultar" : "Mostrar"} ${element.name}`}
                  onClick={(event) => {
                    event.stopPropagation();
                    toggleVisible(row);
                  }}
                >
                  <Icon nombre={row.visible ? "visible" : "oculto"} tamano={12} />
                </button>
                <span className="icono">
                  <Icon nombre={LAYER_KIND_ICONS[element.type]} tamano={13} />
                </span>
                <span className="nombre" title={element.name}>
                  {element.name}
                </span>
                <button
                  type="button"
                  className="candado"
                  title={row.locked ? "Desbloquear" : "Bloquear"}
                  aria-label={`${row.locked ? "Desbloquear" : "Bloquear"} ${element.name}`}
                  onClick={(event) => {
                    event.stopPropagation();
                    toggleLock(row);
                  }}
                >
                  <Icon nombre={row.locked ? "bloqueado" : "desbloqueado"} tamano={12} />
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {selected !== null && (
        <footer>
          <button
            type="button"
            className="md-icon-button small"
            title={REORDER_LABELS.forward}
            aria-label={REORDER_LABELS.forward}
            onClick={() => reorder("forward")}
          >
            ↑
          </button>
          <button
            type="button"
            className="md-icon-button small"
            title={REORDER_LABELS.backward}
            aria-label={REORDER_LABELS.backward}
            onClick={() => reorder("backward")}
          >
            ↓
          </button>
          <button
            type="button"
            className="md-button text dense"
            disabled={busy}
            onClick={() => void duplicate()}
          >
            Duplicar
          </button>
          <button
            type="button"
            className="md-button text dense danger"
            disabled={busy}
            onClick={() => void remove()}
          >
            Eliminar
          </button>
        </footer>
      )}
    </section>
  );
}
