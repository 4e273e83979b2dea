import type { MouseEvent } from "react";
import { useRef, useState } from "react";
import type { StickerCategory, StickerDef } from "../../catalog";
import { STICKER_CATEGORIES, STICKER_CATEGORY_LABELS, TWEMOJI_CREDIT } from "../../catalog";
import { desktopPlatform } from "../../platform";
import { Icon } from "../../shell";
import { StickerGlyph } from "./StickerGlyph";
import { pickerStickers } from "./stickerList";

export interface StickerPickerProps {
  onPick: (sticker: StickerDef) => void;
  onClose: () => void;
  /** Opens an address in the user's browser; by default through the host's URL opener. */
  openExternal?: (url: string) => void;
}

function openInBrowser(url: string): void {
  // A link that cannot be opened is not worth a message.
  desktopPlatform()
    .shell.openUrl(url)
    .catch(() => {});
}

/** A modal list of the catalogue's stickers, searched by name and keyword. */
export function StickerPicker({
  onPick,
  onClose,
  openExternal = openInBrowser,
}: StickerPickerProps) {
  const [query, setQuery] = useState("");
  const [category, setCategory] = useState<StickerCategory | null>(null);
  // A press that starts in the panel and ends on the backdrop is not a click on the backdrop.
  const pressedBackdrop = useRef(false);
  const list = pickerStickers(query, category);
  const chips: { value: StickerCategory | null; label: string }[] = [
    { value: null, label: "Todo" },
    ...STICKER_CATEGORIES.map((c) => ({ value: c, label: STICKER_CATEGORY_LABELS[c] })),
  ];
  const openCredit = (event: MouseEvent<HTMLAnchorElement>) => {
    // Never inside the program's own window.
    event.preventDefault();
    openExternal(TWEMOJI_CREDIT.url);
  };
  return (
    <div
      className="modal-fondo"
      onPointerDown={(event) => (pressedBackdrop.current = event.target === event.currentTarget)}
      onClick={(event) => {
        if (pressedBackdrop.current && event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="pegatinas-panel"
        role="dialog"
        aria-modal="true"
        aria-label="Añadir una pegatina"
      >
        <header>
          <input
            type="search"
            autoFocus
            placeholder="Buscar: fuego, corona, estreno…"
            aria-label="Buscar pegatinas"
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Escape") {
                event.preventDefault();
                onClose();
              } else if (event.key === "Enter" && list.length > 0) {
                event.preventDefault();
                onPick(list[0]);
              }
            }}
          />
          <button
            type="button"
            className="md-icon-button cerrar"
            title="Cerrar"
            aria-label="Cerrar"
            onClick={onClose}
          >
            <Icon nombre="cerrar" tamano={18} />
          </button>
        </header>
        <div className="categorias" role="group" aria-label="Categorías">
          {chips.map((chip) => (
            <button
              key={chip.label}
              type="button"
              className={chip.value === category ? "md-chip dense selected" : "md-chip dense"}
              aria-pressed={chip.value === category}
              onClick={() => setCategory(chip.value)}
            >
              {chip.label}
            </button>
          ))}
        </div>
        {list.length === 0 ? (
          <p className="muted">Nada con ese nombre.</p>
        ) : (
          <ul className="rejilla">
            {list.map((sticker) => (
              <li key={sticker.id}>
                <button type="button" title={sticker.name} onClick={() => onPick(sticker)}>
                  <StickerGlyph sticker={sticker} size={38} />
                  <span>{sticker.name}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <p className="creditos">
          {TWEMOJI_CREDIT.text}{" "}
          <a href={TWEMOJI_CREDIT.url} target="_blank" rel="noreferrer" onClick={openCredit}>
            Ver Twemoji
          </a>
        </p>
      </div>
    </div>
  );
}
