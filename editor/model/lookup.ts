// Lookups in a document.
import { hasEntry } from "./entries";
import type { Artboard, Element, Id, Project } from "./records";

/** The position of an element, or undefined; immune to keys such as "constructor". */
export function elementPosition(project: Project, id: Id): number | undefined {
  return hasEntry(project.elementIndex, id) ? project.elementIndex[id] : undefined;
}

export function findElement(project: Project, id: Id): Element | undefined {
  const position = elementPosition(project, id);
  return position === undefined ? undefined : project.elements[position];
}

export function findArtboard(project: Project, id: Id): Artboard | undefined {
  return project.artboards.find((a) => a.id === id);
}

export function primaryArtboard(project: Project): Artboard {
  const artboard = findArtboard(project, project.primaryArtboardId);
  if (!artboard) throw new Error(`Proyecto ${project.id} sin artboard principal`);
  return artboard;
}
