import { setBoxOp, setRotationOp, setVisibilityOp, updateElementOp } from "../../canvas";
import type { Box, Constraints, Element } from "../../model";
import {
  HORIZONTAL_CONSTRAINT_LABELS,
  layoutBoxForArtboard,
  SCALE_MODE_LABELS,
  VERTICAL_CONSTRAINT_LABELS,
} from "../../model";
import { degrees, wholePercent } from "../format";
import type { Control, SectionInput } from "./controls";
import { optionsOf } from "./controls";

const MIN_SIDE = 0.001;

/** "Posición y tamaño": the box and visibility on the active artboard, and what is shared. */
export function layoutControls(input: SectionInput): Control[] {
  const { project, artboard, element, edit, clave } = input;
  const { box, visible } = layoutBoxForArtboard(project, artboard, element);
  const setBox = (patch: Partial<Box>) =>
    edit(setBoxOp(project, artboard, element, { ...box, ...patch }), clave("box"));
  const update = (patch: Partial<Element>, suffix?: string) =>
    edit(updateElementOp(element, patch), suffix === undefined ? undefined : clave(suffix));
  const constrain = (patch: Partial<Constraints>) =>
    update({ constraints: { ...element.constraints, ...patch } });
  return [
    {
      kind: "pair",
      controls: [
        boxField("X", box.x, (v) => setBox({ x: v / 100 })),
        boxField("Y", box.y, (v) => setBox({ y: v / 100 })),
      ],
    },
    {
      kind: "pair",
      controls: [
        boxField("Ancho", box.width, (v) => setBox({ width: Math.max(MIN_SIDE, v / 100) }), 0.1),
        boxField("Alto", box.height, (v) => setBox({ height: Math.max(MIN_SIDE, v / 100) }), 0.1),
      ],
    },
    {
      kind: "slider",
      label: "Giro",
      value: element.rotation,
      min: 0,
      max: 359,
      step: 1,
      format: degrees,
      onChange: (v) => edit(setRotationOp(element, v), clave("rot")),
    },
    {
      kind: "slider",
      label: "Opacidad",
      value: element.opacity,
      min: 0,
      max: 1,
      step: 0.01,
      format: wholePercent,
      onChange: (v) => update({ opacity: v }, "op"),
    },
    {
      kind: "switch",
      label: "Visible",
      value: visible,
      onChange: (v) => edit(setVisibilityOp(project, artboard, element, v)),
    },
    {
      kind: "switch",
      label: "Bloqueado",
      value: element.locked,
      onChange: (v) => update({ locked: v }),
    },
    {
      kind: "segmented",
      label: "Se agarra en horizontal",
      value: element.constraints.horizontal,
      options: optionsOf(
        { left: "Izq.", center: "Centro", right: "Der.", stretch: "Ancho" },
        HORIZONTAL_CONSTRAINT_LABELS,
      ),
      onChange: (v) => constrain({ horizontal: v as Constraints["horizontal"] }),
    },
    {
      kind: "segmented",
      label: "Y en vertical",
      value: element.constraints.vertical,
      options: optionsOf(
        { top: "Arriba", middle: "Medio", bottom: "Abajo", stretch: "Alto" },
        VERTICAL_CONSTRAINT_LABELS,
      ),
      onChange: (v) => constrain({ vertical: v as Constraints["vertical"] }),
    },
    {
      kind: "segmented",
      label: "Y crece",
      value: element.constraints.scale,
      options: optionsOf({ fit: "Cabe", height: "Alto", width: "Ancho" }, SCALE_MODE_LABELS),
      onChange: (v) => constrain({ scale: v as Constraints["scale"] }),
    },
  ];
}

function boxField(label: string, fraction: number, onChange: (v: number) => void, min?: number) {
  return {
    kind: "number" as const,
    label,
    value: fraction * 100,
    step: 0.5,
    ...(min === undefined ? {} : { min }),
    suffix: "%",
    onChange,
  };
}
