// "library.add" and "library.remove": the gallery.
import type { DocumentDraft } from "./draft";
import { OpConflictError } from "./errors";
import type { LibraryAddOp, LibraryRemoveOp } from "./operations";
import { isPosition } from "./positions";

const positionOf = (draft: DocumentDraft, id: string): number =>
  draft.library.findIndex((item) => item.id === id);

/** Equal content under a new identifier is allowed; the builder checks for copies. */
export function applyLibraryAdd(draft: DocumentDraft, op: LibraryAddOp): void {
  if (positionOf(draft, op.item.id) !== -1) {
    throw new OpConflictError(op, `la entrada ${op.item.id} ya está en la biblioteca`);
  }
  if (!isPosition(op.index, draft.library.length)) {
    throw new OpConflictError(op, `índice ${op.index} fuera de rango`);
  }
  draft.writableLibrary().splice(op.index, 0, op.item);
}

export function applyLibraryRemove(draft: DocumentDraft, op: LibraryRemoveOp): void {
  const position = positionOf(draft, op.item.id);
  if (position === -1) {
    throw new OpConflictError(op, `la entrada ${op.item.id} no está en la biblioteca`);
  }
  draft.writableLibrary().splice(position, 1);
}
