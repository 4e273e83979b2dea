// A drag changes the dragged element's box at every step and nothing else. The sections that do
// not show the box are drawn again only when something else they can read changes; the edits
// they submit are moved onto the newest element, so one built before the last step never puts
// the old box back.
import type { Element, Operation } from "../../model";
import type { SectionInput } from "./controls";

/** What the document, artboard and element hold, other than the element's box, is the same. */
export function sameButBox(a: SectionInput, b: SectionInput): boolean {
  if (a.artboard !== b.artboard || a.edit !== b.edit || a.clave !== b.clave) return false;
  if (!sameElementButBox(a.element, b.element)) return false;
  const pa = a.project as unknown as Record<string, unknown>;
  const pb = b.project as unknown as Record<string, unknown>;
  const keys = Object.keys(pb);
  if (Object.keys(pa).length !== keys.length) return false;
  for (const key of keys) {
    // The index follows the elements; the time of the last edit is shown by no section.
    if (key === "elements" || key === "elementIndex" || key === "updatedAt") continue;
    if (pa[key] !== pb[key]) return false;
  }
  const ea = a.project.elements;
  const eb = b.project.elements;
  if (ea.length !== eb.length) return false;
  return eb.every((e, i) => e === ea[i] || (e.id === b.element.id && ea[i] === a.element));
}

function sameElementButBox(a: Element, b: Element): boolean {
  if (a === b) return true;
  const ra = a as unknown as Record<string, unknown>;
  const rb = b as unknown as Record<string, unknown>;
  const keys = Object.keys(rb);
  if (Object.keys(ra).length !== keys.length) return false;
  return keys.every((key) => key === "box" || ra[key] === rb[key]);
}

/** An update of `element` built from an older copy of it, carrying only what it changes. */
export function ontoNewest(op: Operation, element: Element): Operation {
  if (op.type !== "element.update" || op.id !== element.id || op.before === element) return op;
  const before = op.before as unknown as Record<string, unknown>;
  const changes = Object.entries(op.after).filter(([key, value]) => before[key] !== value);
  const after = { ...element, ...Object.fromEntries(changes), id: element.id } as Element;
  return { ...op, before: element, after };
}
