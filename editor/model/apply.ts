// Applying operations: each is checked against the document and yields a new document that
// shares every record it did not change. The given document is never changed.
import {
  applyArtboardAdd,
  applyArtboardRemove,
  applyArtboardSetPrimary,
  applyArtboardUpdate,
} from "./artboardOps";
import { applyAssetAdd, applyAssetRemove } from "./assetOps";
import { DocumentDraft } from "./draft";
import {
  applyElementAdd,
  applyElementRemove,
  applyElementReorder,
  applyElementUpdate,
} from "./elementOps";
import { OpConflictError } from "./errors";
import { knownRecords, requireFinite } from "./finiteCheck";
import { applyLibraryAdd, applyLibraryRemove } from "./libraryOps";
import type { BatchOp, Operation } from "./operations";
import type { Project } from "./records";

function applyTo(draft: DocumentDraft, op: Operation): void {
  if (op.type === "batch") {
    // Every inner operation sees what the ones before it left; a failure anywhere leaves
    // nothing behind, since only the draft's own copies were written.
    for (const inner of op.ops) applyTo(draft, inner);
    return;
  }
  // The type's own preconditions come first, so their details win; a refusal after the draft
  // was written is harmless, since a failing operation discards the whole draft.
  const known = knownRecords(draft, op);
  applyOne(draft, op);
  requireFinite(op, known);
}

function applyOne(draft: DocumentDraft, op: Exclude<Operation, BatchOp>): void {
  switch (op.type) {
    case "element.add":
      return applyElementAdd(draft, op);
    case "element.remove":
      return applyElementRemove(draft, op);
    case "element.update":
      return applyElementUpdate(draft, op);
    case "element.reorder":
      return applyElementReorder(draft, op);
    case "artboard.add":
      return applyArtboardAdd(draft, op);
    case "artboard.remove":
      return applyArtboardRemove(draft, op);
    case "artboard.update":
      return applyArtboardUpdate(draft, op);
    case "artboard.setPrimary":
      return applyArtboardSetPrimary(draft, op);
    case "asset.add":
      return applyAssetAdd(draft, op);
    case "asset.remove":
      return applyAssetRemove(draft, op);
    case "library.add":
      return applyLibraryAdd(draft, op);
    case "library.remove":
      return applyLibraryRemove(draft, op);
    case "project.update":
      return draft.setFields(op.after);
    default:
      throw new OpConflictError(op, `tipo de operación desconocido`);
  }
}

/** The document after `op`; raises `OpConflictError` when a precondition fails. */
export function applyOperation(document: Project, op: Operation): Project {
  const draft = new DocumentDraft(document);
  applyTo(draft, op);
  return draft.finish();
}

/** The document after every operation in turn; the first conflict ends it. */
export function applyOperations(document: Project, ops: readonly Operation[]): Project {
  let current = document;
  for (const op of ops) current = applyOperation(current, op);
  return current;
}
