// "artboard.add", "artboard.remove", "artboard.update" and "artboard.setPrimary".
import type { DocumentDraft } from "./draft";
import { OpConflictError } from "./errors";
import type {
  ArtboardAddOp,
  ArtboardRemoveOp,
  ArtboardSetPrimaryOp,
  ArtboardUpdateOp,
} from "./operations";
import { isPosition } from "./positions";
import type { Id } from "./records";

const positionOf = (draft: DocumentDraft, id: Id): number =>
  draft.artboards.findIndex((a) => a.id === id);

export function applyArtboardAdd(draft: DocumentDraft, op: ArtboardAddOp): void {
  if (positionOf(draft, op.artboard.id) !== -1) {
    throw new OpConflictError(op, `el artboard ${op.artboard.id} ya existe`);
  }
  // Every builder gives a position within the list; anything else is refused rather than
  // letting splice clamp it or count it from the end.
  if (!isPosition(op.index, draft.artboards.length)) {
    throw new OpConflictError(op, `índice ${op.index} fuera de rango`);
  }
  draft.writableArtboards().splice(op.index, 0, op.artboard);
}

export function applyArtboardRemove(draft: DocumentDraft, op: ArtboardRemoveOp): void {
  const position = positionOf(draft, op.artboard.id);
  if (position === -1) throw new OpConflictError(op, `el artboard ${op.artboard.id} no existe`);
  if (op.artboard.id === draft.primaryArtboardId) {
    throw new OpConflictError(op, "no se puede eliminar el artboard principal");
  }
  draft.writableArtboards().splice(position, 1);
}

export function applyArtboardUpdate(draft: DocumentDraft, op: ArtboardUpdateOp): void {
  const position = positionOf(draft, op.id);
  if (position === -1) throw new OpConflictError(op, `el artboard ${op.id} no existe`);
  if (op.after.id !== op.id) {
    throw new OpConflictError(op, "una actualización no puede cambiar el id");
  }
  draft.writableArtboards()[position] = op.after;
}

export function applyArtboardSetPrimary(draft: DocumentDraft, op: ArtboardSetPrimaryOp): void {
  if (draft.primaryArtboardId !== op.before) {
    throw new OpConflictError(
      op,
      `el principal es ${draft.primaryArtboardId}, se esperaba ${op.before}`,
    );
  }
  if (positionOf(draft, op.after) === -1) {
    throw new OpConflictError(op, `el artboard ${op.after} no existe`);
  }
  draft.setPrimary(op.after);
}
