// The fourteen operations: the only way a document changes. Each carries whole records, so
// that it can be applied and taken back without looking anything up.
import type { Artboard, Asset, Element, Id, LibraryItem, ProjectFields } from "./records";

export interface ElementAddOp {
  readonly type: "element.add";
  readonly element: Element;
  readonly index: number;
}

export interface ElementRemoveOp {
  readonly type: "element.remove";
  readonly element: Element;
  readonly index: number;
}

export interface ElementUpdateOp {
  readonly type: "element.update";
  readonly id: Id;
  readonly before: Element;
  readonly after: Element;
}

export interface ElementReorderOp {
  readonly type: "element.reorder";
  readonly id: Id;
  readonly from: number;
  readonly to: number;
}

export interface ArtboardAddOp {
  readonly type: "artboard.add";
  readonly artboard: Artboard;
  readonly index: number;
}

export interface ArtboardRemoveOp {
  readonly type: "artboard.remove";
  readonly artboard: Artboard;
  readonly index: number;
}

export interface ArtboardUpdateOp {
  readonly type: "artboard.update";
  readonly id: Id;
  readonly before: Artboard;
  readonly after: Artboard;
}

export interface ArtboardSetPrimaryOp {
  readonly type: "artboard.setPrimary";
  readonly before: Id;
  readonly after: Id;
}

export interface AssetAddOp {
  readonly type: "asset.add";
  readonly asset: Asset;
}

export interface AssetRemoveOp {
  readonly type: "asset.remove";
  readonly asset: Asset;
}

export interface LibraryAddOp {
  readonly type: "library.add";
  readonly item: LibraryItem;
  readonly index: number;
}

export interface LibraryRemoveOp {
  readonly type: "library.remove";
  readonly item: LibraryItem;
  readonly index: number;
}

export interface ProjectUpdateOp {
  readonly type: "project.update";
  readonly before: ProjectFields;
  readonly after: ProjectFields;
}

export interface BatchOp {
  readonly type: "batch";
  readonly label: string;
  readonly ops: readonly Operation[];
}

export type Operation =
  | ElementAddOp
  | ElementRemoveOp
  | ElementUpdateOp
  | ElementReorderOp
  | ArtboardAddOp
  | ArtboardRemoveOp
  | ArtboardUpdateOp
  | ArtboardSetPrimaryOp
  | AssetAddOp
  | AssetRemoveOp
  | LibraryAddOp
  | LibraryRemoveOp
  | ProjectUpdateOp
  | BatchOp;

export type OperationType = Operation["type"];

/** The fourteen types, in the order of the operation table. */
export const OPERATION_TYPES: readonly OperationType[] = [
  "element.add",
  "element.remove",
  "element.update",
  "element.reorder",
  "artboard.add",
  "artboard.remove",
  "artboard.update",
  "artboard.setPrimary",
  "asset.add",
  "asset.remove",
  "library.add",
  "library.remove",
  "project.update",
  "batch",
];
