import { updateElementOp } from "../../canvas";
import type { ImageEffects, ImageElement } from "../../model";
import { cornerPercent, oneDecimalPercent, wholePercent } from "../format";
import type { Control, SectionInput } from "./controls";
import { DEFAULT_IMAGE_TINT } from "./defaults";

/** "Imagen": corners and the effects record. */
export function imageControls(input: SectionInput<ImageElement>): Control[] {
  const { element, edit, clave } = input;
  const effects = element.effects;
  const setEffects = (patch: Partial<ImageEffects>, suffix: string) =>
    edit(updateElementOp(element, { effects: { ...effects, ...patch } }), clave(suffix));
  const controls: Control[] = [
    {
      kind: "slider",
      label: "Esquinas",
      value: element.cornerRadius,
      min: 0,
      max: 0.5,
      step: 0.01,
      format: cornerPercent,
      onChange: (v) => edit(updateElementOp(element, { cornerRadius: v }), clave("radius")),
    },
    {
      kind: "slider",
      label: "Desenfoque",
      value: effects.blur,
      min: 0,
      max: 0.2,
      step: 0.005,
      format: oneDecimalPercent,
      onChange: (blur) => setEffects({ blur }, "blur"),
    },
    {
      kind: "slider",
      label: "Brillo",
      value: effects.brightness,
      min: 0.2,
      max: 2,
      step: 0.02,
      format: wholePercent,
      onChange: (brightness) => setEffects({ brightness }, "brightness"),
    },
    {
      kind: "slider",
      label: "Blanco y negro",
      value: effects.grayscale,
      min: 0,
      max: 1,
      step: 0.02,
      format: wholePercent,
      onChange: (grayscale) => setEffects({ grayscale }, "grayscale"),
    },
    {
      kind: "switch",
      label: "Velo de color",
      value: effects.tint !== null,
      onChange: (v) => setEffects({ tint: v ? DEFAULT_IMAGE_TINT : null }, "tint"),
    },
  ];
  const tint = effects.tint;
  if (tint) {
    controls.push(
      {
        kind: "color",
        label: "Color del velo",
        value: tint.color,
        onChange: (color) => setEffects({ tint: { ...tint, color } }, "tint-color"),
      },
      {
        kind: "slider",
        label: "Intensidad del velo",
        value: tint.opacity,
        min: 0,
        max: 1,
        step: 0.02,
        format: wholePercent,
        onChange: (opacity) => setEffects({ tint: { ...tint, opacity } }, "tint-opacity"),
      },
    );
  }
  return controls;
}
