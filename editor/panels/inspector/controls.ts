// The controls of an inspector section as data: what each shows and what a change submits.
// The section components draw them with the form widgets; tests drive them without a page.
import type { Artboard, Element, Operation, Project } from "../../model";
import type { ChoiceOption } from "../widgets";

/** Submits one operation, with a merge key when quick repeats should be one history entry. */
export type EditFn = (op: Operation, mergeKey?: string | null) => unknown;

interface Labelled {
  readonly label: string;
}

export interface NumberControl extends Labelled {
  readonly kind: "number";
  readonly value: number;
  readonly step: number;
  readonly min?: number;
  readonly suffix?: string;
  readonly onChange: (value: number) => void;
}

export interface SliderControl extends Labelled {
  readonly kind: "slider";
  readonly value: number;
  readonly min: number;
  readonly max: number;
  readonly step: number;
  readonly format: (value: number) => string;
  readonly onChange: (value: number) => void;
}

export interface ColorControl extends Labelled {
  readonly kind: "color";
  readonly value: string;
  readonly onChange: (color: string) => void;
}

export interface ChoiceControl extends Labelled {
  readonly kind: "segmented" | "chips";
  readonly value: string | number;
  readonly options: readonly ChoiceOption<string | number>[];
  readonly onChange: (value: string | number) => void;
}

export interface SwitchControl extends Labelled {
  readonly kind: "switch";
  readonly value: boolean;
  readonly onChange: (value: boolean) => void;
}

/** Two controls side by side. */
export interface PairControl {
  readonly kind: "pair";
  readonly controls: readonly [Control, Control];
}

export type Control =
  NumberControl | SliderControl | ColorControl | ChoiceControl | SwitchControl | PairControl;

/** What every section is given. */
export interface SectionInput<E extends Element = Element> {
  readonly project: Project;
  readonly artboard: Artboard;
  readonly element: E;
  readonly edit: EditFn;
  /** The merge key of a control: its suffix, ":" and the element's id. */
  readonly clave: (suffix: string) => string;
}

/** The controls in the order shown, pairs opened up. */
export function flatControls(controls: readonly Control[]): Exclude<Control, PairControl>[] {
  return controls.flatMap((c) => (c.kind === "pair" ? flatControls(c.controls) : [c]));
}

/** Options from a table of labels, each with an optional tooltip from a second table. */
export function optionsOf<K extends string>(
  labels: Readonly<Record<K, string>>,
  titles?: Readonly<Record<K, string>>,
): ChoiceOption<K>[] {
  return (Object.keys(labels) as K[]).map((value) => ({
    value,
    label: labels[value],
    ...(titles ? { title: titles[value] } : {}),
  }));
}
