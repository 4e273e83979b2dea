import { updateElementOp } from "../../canvas";
import { FONT_WEIGHTS } from "../../catalog";
import type { FontWeight, TextElement, TextFormat } from "../../model";
import { TEXT_ALIGN_LABELS, TEXT_TRANSFORM_LABELS } from "../../model";
import { sixDigits } from "../colors";
import { lineFactor, oneDecimalPercent } from "../format";
import type { Control, SectionInput } from "./controls";
import { optionsOf } from "./controls";
import { DEFAULT_TEXT_SHADOW, DEFAULT_TEXT_STROKE, TEXT_SHADOW_ALPHA } from "./defaults";

const MIN_FONT_SIZE = 0.005;

/** "Texto": everything but the content area, which the section draws itself. */
export function textControls(input: SectionInput<TextElement>): Control[] {
  const { element, edit, clave } = input;
  const style = element.style;
  const setStyle = (patch: Partial<TextFormat>, suffix: string) =>
    edit(updateElementOp(element, { style: { ...style, ...patch } }), clave(suffix));
  const controls: Control[] = [
    {
      kind: "pair",
      controls: [
        {
          kind: "number",
          label: "Cuerpo de letra",
          value: style.fontSize * 100,
          step: 0.2,
          min: 0.5,
          suffix: "%",
          onChange: (v) => setStyle({ fontSize: Math.max(MIN_FONT_SIZE, v / 100) }, "size"),
        },
        {
          kind: "segmented",
          label: "Peso",
          value: style.fontWeight,
          options: FONT_WEIGHTS.map((w) => ({ value: w, label: String(w) })),
          onChange: (v) => setStyle({ fontWeight: v as FontWeight }, "weight"),
        },
      ],
    },
    {
      kind: "segmented",
      label: "Alineación",
      value: style.align,
      options: optionsOf({ left: "Izq.", center: "Centro", right: "Der." }, TEXT_ALIGN_LABELS),
      onChange: (v) => setStyle({ align: v as TextFormat["align"] }, "align"),
    },
    {
      kind: "segmented",
      label: "Mayúsculas",
      value: style.transform,
      options: optionsOf({ none: "Aa", uppercase: "AA", lowercase: "aa" }, TEXT_TRANSFORM_LABELS),
      onChange: (v) => setStyle({ transform: v as TextFormat["transform"] }, "transform"),
    },
  ];
  if (style.paint.type === "solid") {
    controls.push({
      kind: "color",
      label: "Color",
      value: style.paint.color,
      onChange: (color) => setStyle({ paint: { type: "solid", color } }, "color"),
    });
  }
  controls.push(
    {
      kind: "slider",
      label: "Interletra",
      value: style.letterSpacing,
      min: -0.1,
      max: 0.4,
      step: 0.005,
      format: oneDecimalPercent,
      onChange: (v) => setStyle({ letterSpacing: v }, "tracking"),
    },
    {
      kind: "slider",
      label: "Interlineado",
      value: style.lineHeight,
      min: 0.8,
      max: 2,
      step: 0.05,
      format: lineFactor,
      onChange: (v) => setStyle({ lineHeight: v }, "lineheight"),
    },
    {
      kind: "switch",
      label: "Cursiva",
      value: style.italic,
      onChange: (v) => setStyle({ italic: v }, "italic"),
    },
    {
      kind: "switch",
      label: "Encoger para que quepa",
      value: style.autoFit,
      onChange: (v) => setStyle({ autoFit: v }, "autofit"),
    },
    {
      kind: "switch",
      label: "Contorno",
      value: style.stroke !== null,
      onChange: (v) => setStyle({ stroke: v ? DEFAULT_TEXT_STROKE : null }, "stroke"),
    },
  );
  const stroke = style.stroke;
  if (stroke) {
    controls.push(
      {
        kind: "color",
        label: "Color del contorno",
        value: stroke.color,
        onChange: (color) => setStyle({ stroke: { ...stroke, color } }, "stroke-color"),
      },
      {
        kind: "slider",
        label: "Grosor",
        value: stroke.width,
        min: 0.001,
        max: 0.02,
        step: 0.001,
        format: oneDecimalPercent,
        onChange: (width) => setStyle({ stroke: { ...stroke, width } }, "stroke-width"),
      },
    );
  }
  controls.push({
    kind: "switch",
    label: "Sombra",
    value: style.shadow !== null,
    onChange: (v) => setStyle({ shadow: v ? DEFAULT_TEXT_SHADOW : null }, "shadow"),
  });
  const shadow = style.shadow;
  if (shadow) {
    controls.push(
      {
        kind: "color",
        label: "Color de la sombra",
        value: sixDigits(shadow.color),
        onChange: (color) =>
          setStyle(
            { shadow: { ...shadow, color: sixDigits(color) + TEXT_SHADOW_ALPHA } },
            "shadow-color",
          ),
      },
      {
        kind: "slider",
        label: "Desenfoque",
        value: shadow.blur,
        min: 0,
        max: 0.08,
        step: 0.002,
        format: oneDecimalPercent,
        onChange: (blur) => setStyle({ shadow: { ...shadow, blur } }, "shadow-blur"),
      },
      {
        kind: "slider",
        label: "Desplazamiento",
        value: shadow.dy,
        min: -0.05,
        max: 0.05,
        step: 0.002,
        format: oneDecimalPercent,
        onChange: (dy) => setStyle({ shadow: { ...shadow, dy } }, "shadow-dy"),
      },
    );
  }
  return controls;
}
