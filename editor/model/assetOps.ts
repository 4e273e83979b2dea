// "asset.add" and "asset.remove".
import type { DocumentDraft } from "./draft";
import { OpConflictError } from "./errors";
import type { AssetAddOp, AssetRemoveOp } from "./operations";

export function applyAssetAdd(draft: DocumentDraft, op: AssetAddOp): void {
  if (draft.hasAsset(op.asset.id))
    throw new OpConflictError(op, `el asset ${op.asset.id} ya existe`);
  draft.putAsset(op.asset);
}

/** Elements and backgrounds that use the asset are left as they are; they draw nothing. */
export function applyAssetRemove(draft: DocumentDraft, op: AssetRemoveOp): void {
  if (!draft.hasAsset(op.asset.id)) {
    throw new OpConflictError(op, `el asset ${op.asset.id} no existe`);
  }
  draft.deleteAsset(op.asset.id);
}
