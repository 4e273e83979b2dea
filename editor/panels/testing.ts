// Documents and a recording edit function for the panels' tests.
import {
  addElementOp,
  createBadgesElement,
  createShapeElement,
  createStickerElement,
  createTextElement,
  makeMergeKey,
} from "../canvas";
import { findSticker } from "../catalog";
import type { Artboard, Element, Operation, Project } from "../model";
import { applyOperation, createProject } from "../model";
import type { Control, SectionInput } from "./inspector";
import type {
  ChoiceControl,
  ColorControl,
  NumberControl,
  SliderControl,
  SwitchControl,
} from "./inspector/controls";
import { flatControls } from "./inspector";

export interface RecordedEdit {
  op: Operation;
  mergeKey: string | null | undefined;
}

/** A square project with the given elements, in drawing order. */
export function projectWith(...elements: Element[]): Project {
  let project = createProject({ ratio: { a: 1, b: 1 }, orientation: "vertical" });
  for (const element of elements) project = applyOperation(project, addElementOp(project, element));
  return project;
}

export const sampleText = () => createTextElement("Nuevo single", {});
export const sampleShape = () => createShapeElement("rect", {});
export const sampleBadges = () => createBadgesElement({});
export function sampleSticker(id: string) {
  const sticker = findSticker(id);
  if (!sticker) throw new Error(`No hay pegatina ${id} en el catálogo`);
  return createStickerElement(sticker, { artboardAspect: 1 });
}

/** A section's input over the project's copy of the element, recording every edit. */
export function sectionInput<E extends Element>(
  project: Project,
  element: E,
  artboard: Artboard = project.artboards[0],
) {
  const edits: RecordedEdit[] = [];
  const current = project.elements.find((e) => e.id === element.id) as E | undefined;
  const input: SectionInput<E> = {
    project,
    artboard,
    element: current ?? element,
    edit: (op, mergeKey) => edits.push({ op, mergeKey }),
    clave: (suffix) => makeMergeKey(suffix, element.id),
  };
  return { input, edits };
}

/** The control with that label, opened out of pairs; fails the test when it is not there. */
interface ControlsByKind {
  number: NumberControl;
  slider: SliderControl;
  color: ColorControl;
  segmented: ChoiceControl;
  chips: ChoiceControl;
  switch: SwitchControl;
}

export function control<K extends keyof ControlsByKind>(
  controls: readonly Control[],
  label: string,
  kind?: K,
) {
  const found = flatControls(controls).find((c) => c.label === label);
  if (!found) throw new Error(`No hay control «${label}»`);
  if (kind && found.kind !== kind) throw new Error(`«${label}» es ${found.kind}, no ${kind}`);
  return found as ControlsByKind[K];
}

export function labels(controls: readonly Control[]): string[] {
  return flatControls(controls).map((c) => c.label);
}

/** The element after the one recorded "element.update". */
export function updatedElement(edit: RecordedEdit): Element {
  if (edit.op.type !== "element.update")
    throw new Error(`Se esperaba element.update: ${edit.op.type}`);
  return edit.op.after;
}
