// "element.add", "element.remove", "element.update" and "element.reorder".
import type { DocumentDraft } from "./draft";
import { OpConflictError } from "./errors";
import type {
  ElementAddOp,
  ElementRemoveOp,
  ElementReorderOp,
  ElementUpdateOp,
} from "./operations";
import { isPosition } from "./positions";

export function applyElementAdd(draft: DocumentDraft, op: ElementAddOp): void {
  if (draft.position(op.element.id) !== undefined) {
    throw new OpConflictError(op, `el elemento ${op.element.id} ya existe`);
  }
  // A fractional index would land somewhere its inverse does not expect it.
  if (!isPosition(op.index, draft.elements.length)) {
    throw new OpConflictError(op, `índice ${op.index} fuera de rango`);
  }
  draft.writableElements().splice(op.index, 0, op.element);
  draft.positionsChanged();
}

export function applyElementRemove(draft: DocumentDraft, op: ElementRemoveOp): void {
  const position = draft.position(op.element.id);
  if (position === undefined) {
    throw new OpConflictError(op, `el elemento ${op.element.id} no existe`);
  }
  if (position !== op.index) {
    throw new OpConflictError(op, `está en ${position}, se esperaba ${op.index}`);
  }
  draft.writableElements().splice(position, 1);
  draft.positionsChanged();
}

export function applyElementUpdate(draft: DocumentDraft, op: ElementUpdateOp): void {
  const position = draft.position(op.id);
  if (position === undefined) throw new OpConflictError(op, `el elemento ${op.id} no existe`);
  if (op.after.id !== op.id) {
    throw new OpConflictError(op, "una actualización no puede cambiar el id");
  }
  draft.writableElements()[position] = op.after;
}

export function applyElementReorder(draft: DocumentDraft, op: ElementReorderOp): void {
  const position = draft.position(op.id);
  if (position === undefined) throw new OpConflictError(op, `el elemento ${op.id} no existe`);
  if (position !== op.from) {
    throw new OpConflictError(op, `está en ${position}, se esperaba ${op.from}`);
  }
  // Refused like an index outside the list: a fractional target cannot be undone.
  if (!isPosition(op.to, draft.elements.length - 1)) {
    throw new OpConflictError(op, `destino ${op.to} fuera de rango`);
  }
  if (op.to === op.from) return;
  const elements = draft.writableElements();
  const [moved] = elements.splice(op.from, 1);
  elements.splice(op.to, 0, moved!);
  draft.positionsChanged();
}
