import { updateElementOp } from "../../canvas";
import type { ShapeElement, ShapeKind } from "../../model";
import { SHAPE_LABELS } from "../../model";
import { cornerPercent, oneDecimalPercent } from "../format";
import type { Control, SectionInput } from "./controls";
import { optionsOf } from "./controls";
import { DEFAULT_SHAPE_FILL, DEFAULT_SHAPE_STROKE } from "./defaults";

/** "Forma". A line has no fill or corners to offer, but keeps whatever it had of them. */
export function shapeControls(input: SectionInput<ShapeElement>): Control[] {
  const { element, edit, clave } = input;
  const update = (patch: Partial<ShapeElement>, suffix?: string) =>
    edit(updateElementOp(element, patch), suffix === undefined ? undefined : clave(suffix));
  const controls: Control[] = [
    {
      kind: "segmented",
      label: "Tipo",
      value: element.shape,
      options: optionsOf({ rect: "Rect.", ellipse: "Elipse", line: "Línea" }, SHAPE_LABELS),
      onChange: (v) => update({ shape: v as ShapeKind }),
    },
  ];
  if (element.shape !== "line") {
    controls.push({
      kind: "switch",
      label: "Relleno",
      value: element.fill !== null,
      onChange: (v) => update({ fill: v ? DEFAULT_SHAPE_FILL : null }),
    });
    if (element.fill?.type === "solid") {
      controls.push({
        kind: "color",
        label: "Color del relleno",
        value: element.fill.color,
        onChange: (color) => update({ fill: { type: "solid", color } }, "fill"),
      });
    }
    controls.push({
      kind: "slider",
      label: "Esquinas",
      value: element.cornerRadius,
      min: 0,
      max: 0.5,
      step: 0.01,
      format: cornerPercent,
      onChange: (v) => update({ cornerRadius: v }, "radius"),
    });
  }
  controls.push({
    kind: "switch",
    label: "Trazo",
    value: element.stroke !== null,
    onChange: (v) => update({ stroke: v ? DEFAULT_SHAPE_STROKE : null }),
  });
  const stroke = element.stroke;
  if (stroke) {
    controls.push(
      {
        kind: "color",
        label: "Color del trazo",
        value: stroke.color,
        onChange: (color) => update({ stroke: { ...stroke, color } }, "stroke"),
      },
      {
        kind: "slider",
        label: "Grosor del trazo",
        value: stroke.width,
        min: 0.001,
        max: 0.03,
        step: 0.001,
        format: oneDecimalPercent,
        onChange: (width) => update({ stroke: { ...stroke, width } }, "strokeWidth"),
      },
    );
  }
  return controls;
}
