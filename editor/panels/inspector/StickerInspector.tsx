import { useState } from "react";
import {
  STICKER_STYLE_IDS,
  STICKER_STYLE_LABELS,
  STICKER_STYLES,
  updateElementOp,
} from "../../canvas";
import { findSticker } from "../../catalog";
import type { StickerElement } from "../../model";
import { StickerGlyph } from "../stickers/StickerGlyph";
import { StickerPicker } from "../stickers/StickerPicker";
import { InspectorSection } from "../widgets";
import { ControlList } from "./ControlList";
import type { SectionInput } from "./controls";
import {
  changeStickerPatch,
  isStickerFinishActive,
  stickerControls,
  stickerTintControl,
} from "./stickerControls";

export function StickerInspector({ input }: { input: SectionInput<StickerElement> }) {
  const { element, edit } = input;
  const [picking, setPicking] = useState(false);
  const sticker = findSticker(element.stockId);
  const tint = stickerTintControl(input);
  return (
    <InspectorSection title="Pegatina">
      <div className="pegatina-actual">
        {sticker ? (
          <StickerGlyph sticker={sticker} tint={element.tint} size={56} />
        ) : (
          <span className="muted">Sin arte</span>
        )}
        <div>
          <strong>{sticker?.name ?? element.stockId}</strong>
          <button
            type="button"
            className="md-button outlined dense"
            onClick={() => setPicking(true)}
          >
            Cambiar
          </button>
        </div>
      </div>
      {!sticker && (
        <p className="nota">
          Esta pegatina no existe en esta versión de Vantile. El proyecto se guardó con una más
          nueva; en el lienzo se marca su hueco para que puedas moverla o quitarla.
        </p>
      )}
      {tint && <ControlList controls={[tint]} />}
      {sticker && !sticker.monochrome && (
        <p className="nota">
          Los emotes llevan sus propios colores. Ponerles uno solo los dejaría hechos una silueta,
          así que el color está en las formas.
        </p>
      )}
      <div className="acabados">
        <span>Acabado</span>
        <div>
          {STICKER_STYLE_IDS.map((id) => {
            const preset = STICKER_STYLES[id];
            const active = isStickerFinishActive(element, preset);
            return (
              <button
                key={id}
                type="button"
                className={active ? "md-button tonal dense" : "md-button outlined dense"}
                aria-pressed={active}
                onClick={() =>
                  edit(updateElementOp(element, { outline: preset.outline, shadow: preset.shadow }))
                }
              >
                {STICKER_STYLE_LABELS[id]}
              </button>
            );
          })}
        </div>
      </div>
      <ControlList controls={stickerControls(input)} />
      {picking && (
        <StickerPicker
          onClose={() => setPicking(false)}
          onPick={(chosen) => {
            setPicking(false);
            edit(updateElementOp(element, changeStickerPatch(element, chosen)));
          }}
        />
      )}
    </InspectorSection>
  );
}
