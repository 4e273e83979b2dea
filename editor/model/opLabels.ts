import type { Operation } from "./operations";

/** The name a history entry gets when its caller gives none. */
export function operationLabel(op: Operation): string {
  switch (op.type) {
    case "element.add":
      return `Añadir ${op.element.name}`;
    case "element.remove":
      return `Eliminar ${op.element.name}`;
    case "element.update":
      return `Editar ${op.after.name}`;
    case "element.reorder":
      return op.to > op.from ? "Traer al frente" : "Enviar atrás";
    case "artboard.add":
      return `Añadir formato ${op.artboard.name}`;
    case "artboard.remove":
      return `Eliminar formato ${op.artboard.name}`;
    case "artboard.update":
      return `Editar formato ${op.after.name}`;
    case "artboard.setPrimary":
      return "Cambiar formato principal";
    case "asset.add":
      return "Añadir imagen";
    case "asset.remove":
      return "Eliminar imagen";
    case "library.add":
      return `Guardar ${op.item.element.name} en la galería`;
    case "library.remove":
      return `Quitar ${op.item.element.name} de la galería`;
    case "batch":
      return op.label;
    case "project.update":
      return op.before.name !== op.after.name ? "Renombrar proyecto" : "Editar proyecto";
  }
}
