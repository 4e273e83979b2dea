import { STICKER_STYLES, updateElementOp } from "../../canvas";
import type { StickerDef } from "../../catalog";
import { findSticker } from "../../catalog";
import type { Shadow, StickerElement, Stroke } from "../../model";
import { alphaOf, sixDigits, withAlpha } from "../colors";
import { oneDecimalPercent, wholePercent } from "../format";
import type { ColorControl, Control, SectionInput } from "./controls";

/** A finish is shown as chosen only while outline and shadow are exactly its own. */
export function isStickerFinishActive(
  element: StickerElement,
  preset: { readonly outline: Stroke | null; readonly shadow: Shadow | null },
): boolean {
  return (
    JSON.stringify(element.outline) === JSON.stringify(preset.outline) &&
    JSON.stringify(element.shadow) === JSON.stringify(preset.shadow)
  );
}

/** The colour control of a one-colour sticker; nothing for a multicolour or unknown one. */
export function stickerTintControl(input: SectionInput<StickerElement>): ColorControl | null {
  const { element, edit, clave } = input;
  const sticker = findSticker(element.stockId);
  if (!sticker?.monochrome) return null;
  return {
    kind: "color",
    label: "Color",
    value: element.tint ?? "#ffffff",
    onChange: (tint) => edit(updateElementOp(element, { tint }), clave("tint")),
  };
}

/** "Borde" and "Sombra" with their settings; all outline changes merge, and all shadow ones. */
export function stickerControls(input: SectionInput<StickerElement>): Control[] {
  const { element, edit, clave } = input;
  const update = (patch: Partial<StickerElement>, suffix?: string) =>
    edit(updateElementOp(element, patch), suffix === undefined ? undefined : clave(suffix));
  const controls: Control[] = [
    {
      kind: "switch",
      label: "Borde",
      value: element.outline !== null,
      onChange: (v) => update({ outline: v ? STICKER_STYLES.pegatina.outline : null }),
    },
  ];
  const outline = element.outline;
  if (outline) {
    controls.push(
      {
        kind: "color",
        label: "Color del borde",
        value: outline.color,
        onChange: (color) => update({ outline: { ...outline, color } }, "outline"),
      },
      {
        kind: "slider",
        label: "Grosor",
        value: outline.width,
        min: 0.001,
        max: 0.03,
        step: 0.001,
        format: oneDecimalPercent,
        onChange: (width) => update({ outline: { ...outline, width } }, "outline"),
      },
    );
  }
  controls.push({
    kind: "switch",
    label: "Sombra",
    value: element.shadow !== null,
    onChange: (v) => update({ shadow: v ? STICKER_STYLES.sombra.shadow : null }),
  });
  const shadow = element.shadow;
  if (shadow) {
    const setShadow = (patch: Partial<Shadow>) =>
      update({ shadow: { ...shadow, ...patch } }, "shadow");
    controls.push(
      {
        kind: "color",
        label: "Color de la sombra",
        value: sixDigits(shadow.color),
        onChange: (color) =>
          setShadow({ color: withAlpha(sixDigits(color), alphaOf(shadow.color)) }),
      },
      {
        kind: "slider",
        label: "Intensidad",
        value: alphaOf(shadow.color),
        min: 0,
        max: 1,
        step: 0.01,
        format: wholePercent,
        onChange: (v) => setShadow({ color: withAlpha(sixDigits(shadow.color), v) }),
      },
      {
        kind: "slider",
        label: "Desenfoque",
        value: shadow.blur,
        min: 0,
        max: 0.06,
        step: 0.001,
        format: oneDecimalPercent,
        onChange: (blur) => setShadow({ blur }),
      },
      {
        kind: "pair",
        controls: [
          {
            kind: "number",
            label: "Horizontal",
            value: shadow.dx * 100,
            step: 0.1,
            suffix: "%",
            onChange: (v) => setShadow({ dx: v / 100 }),
          },
          {
            kind: "number",
            label: "Vertical",
            value: shadow.dy * 100,
            step: 0.1,
            suffix: "%",
            onChange: (v) => setShadow({ dy: v / 100 }),
          },
        ],
      },
    );
  }
  return controls;
}

/**
 * Swapping the artwork: the name follows the sticker only while it still was the old sticker's
 * name, and a one-colour sticker keeps the element's tint.
 */
export function changeStickerPatch(
  element: StickerElement,
  chosen: StickerDef,
): Partial<StickerElement> {
  const current = findSticker(element.stockId);
  const currentName = current?.name ?? element.stockId;
  return {
    stockId: chosen.id,
    name: element.name === currentName ? chosen.name : element.name,
    tint: chosen.monochrome ? (element.tint ?? "#ffffff") : null,
  };
}
