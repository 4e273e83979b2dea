import type { Operation } from "./operations";

/** The exact inverse: applying an operation and then this gives the document back. */
export function invertOperation(op: Operation): Operation {
  switch (op.type) {
    case "element.add":
      return { type: "element.remove", element: op.element, index: op.index };
    case "element.remove":
      return { type: "element.add", element: op.element, index: op.index };
    case "element.update":
      return { type: "element.update", id: op.id, before: op.after, after: op.before };
    case "element.reorder":
      return { type: "element.reorder", id: op.id, from: op.to, to: op.from };
    case "artboard.add":
      return { type: "artboard.remove", artboard: op.artboard, index: op.index };
    case "artboard.remove":
      return { type: "artboard.add", artboard: op.artboard, index: op.index };
    case "artboard.update":
      return { type: "artboard.update", id: op.id, before: op.after, after: op.before };
    case "artboard.setPrimary":
      return { type: "artboard.setPrimary", before: op.after, after: op.before };
    case "asset.add":
      return { type: "asset.remove", asset: op.asset };
    case "asset.remove":
      return { type: "asset.add", asset: op.asset };
    case "library.add":
      return { type: "library.remove", item: op.item, index: op.index };
    case "library.remove":
      return { type: "library.add", item: op.item, index: op.index };
    case "project.update":
      return { type: "project.update", before: op.after, after: op.before };
    case "batch":
      return { type: "batch", label: op.label, ops: op.ops.map(invertOperation).reverse() };
  }
}
