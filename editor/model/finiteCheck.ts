// Refuses an operation that carries a number JSON cannot keep (see finite.ts), comparing it with
// what the document held before the change so that records shared with it are not walked again.
import type { DocumentDraft } from "./draft";
import { OpConflictError } from "./errors";
import { findNonFinite } from "./finite";
import type { Operation } from "./operations";

/**
 * What the document holds where the operation's records come from, shaped like the op. Taken
 * before the operation is applied: afterwards the draft would hold the operation's own records.
 */
export function knownRecords(draft: DocumentDraft, op: Operation): unknown {
  switch (op.type) {
    case "element.update": {
      const stored = draft.elementAt(op.id);
      return { before: stored, after: stored };
    }
    case "element.remove":
      return { element: draft.elementAt(op.element.id) };
    case "artboard.update": {
      const stored = draft.artboardAt(op.id);
      return { before: stored, after: stored };
    }
    case "artboard.remove":
      return { artboard: draft.artboardAt(op.artboard.id) };
    case "asset.remove":
      return { asset: draft.assetAt(op.asset.id) };
    case "library.remove":
      return { item: draft.library.find((item) => item.id === op.item.id) };
    case "project.update": {
      const fields = draft.fields;
      return { before: fields, after: fields };
    }
    default:
      return undefined;
  }
}

export function requireFinite(op: Operation, known: unknown): void {
  const bad = findNonFinite(op, known);
  if (bad !== null) throw new OpConflictError(op, `el valor de ${bad} no es un número finito`);
}
