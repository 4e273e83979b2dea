import type { MergeKey } from "../history";
import type { Artboard, Id, Operation, Project } from "../model";
import type { AlignEdge } from "./arrange";
import { ALIGN_LABELS, DISTRIBUTE_LABELS, alignOp, distributeOp } from "./arrange";
import { deleteElementsOp } from "./gallery";
import { deleteGroupOp, groupOp, selectionGroup, ungroupOp } from "./groups";
import { AlignIcon, DistributeIcon } from "./icons";
import type { Axis } from "./snapping";

/** A question for the confirmation dialog, as the interface kit asks it. */
export interface ConfirmRequest {
  readonly titulo: string;
  readonly detalle?: string;
  readonly confirmar: string;
  readonly peligro?: boolean;
}

export interface SelectionToolbarProps {
  readonly project: Project;
  readonly artboard: Artboard;
  readonly selection: readonly Id[];
  onSelection(ids: readonly Id[]): void;
  edit(op: Operation, mergeKey?: MergeKey): unknown;
  /** The kit's confirmation; without one the web view's own question is asked. */
  confirm?(request: ConfirmRequest): Promise<boolean>;
}

const ALIGN_EDGES: readonly AlignEdge[] = ["left", "centerX", "right", "top", "centerY", "bottom"];
const AXES: readonly Axis[] = ["x", "y"];

const askInWebView = (request: ConfirmRequest) => Promise.resolve(window.confirm(request.titulo));

/** The card shown instead of the inspector while two or more elements are selected. */
export function SelectionToolbar(props: SelectionToolbarProps) {
  const { project, artboard, selection, edit } = props;
  const group = selectionGroup(project, selection);
  const n = selection.length;
  const submit = (op: Operation | null) => {
    if (op) void edit(op);
  };

  const remove = async () => {
    const confirm = props.confirm ?? askInWebView;
    const titulo = group
      ? `¿Eliminar «${group.name}» y sus ${n} elementos?`
      : `¿Eliminar ${n} elementos?`;
    const ok = await confirm({
      titulo,
      detalle: "Se puede deshacer.",
      confirmar: "Eliminar",
      peligro: true,
    });
    if (!ok) return;
    const op = group ? deleteGroupOp(project, group.id) : deleteElementsOp(project, selection);
    if (op) {
      props.onSelection([]);
      void edit(op);
    }
  };

  return (
    <section className="md-card seleccion-multiple">
      <h2>{group ? group.name : `${n} elementos elegidos`}</h2>
      {group && (
        <p className="muted">
          Un grupo de {n}. Se eligen juntos con un clic; con doble clic se entra a tocar uno solo.
        </p>
      )}
      <div className="botonera">
        {group ? (
          <button
            type="button"
            className="md-button outlined"
            onClick={() => submit(ungroupOp(project, group.id))}
          >
            Desagrupar
          </button>
        ) : (
          <button
            type="button"
            className="md-button outlined"
            onClick={() => submit(groupOp(project, selection)?.op ?? null)}
          >
            Agrupar
          </button>
        )}
      </div>
      <div className="grupo">
        <span>Alinear</span>
        <div className="botonera">
          {ALIGN_EDGES.map((edge) => (
            <button
              key={edge}
              type="button"
              className="md-icon-button"
              title={ALIGN_LABELS[edge]}
              aria-label={ALIGN_LABELS[edge]}
              onClick={() => submit(alignOp(project, artboard, selection, edge))}
            >
              <AlignIcon edge={edge} />
            </button>
          ))}
        </div>
      </div>
      <div className="grupo">
        <span>Repartir</span>
        <div className="botonera">
          {AXES.map((axis) => (
            <button
              key={axis}
              type="button"
              className="md-icon-button"
              title={DISTRIBUTE_LABELS[axis]}
              aria-label={DISTRIBUTE_LABELS[axis]}
              disabled={n < 3}
              onClick={() => submit(distributeOp(project, artboard, selection, axis))}
            >
              <DistributeIcon axis={axis} />
            </button>
          ))}
        </div>
      </div>
      <button type="button" className="md-button text danger" onClick={() => void remove()}>
        {group ? "Eliminar el grupo" : `Eliminar los ${n}`}
      </button>
      {!group && (
        <p className="muted">
          Arrastra cualquiera de ellos para mover el conjunto. Mayús y clic añade o quita.
        </p>
      )}
    </section>
  );
}
