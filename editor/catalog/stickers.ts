import { OWN_SHAPES } from "./ownShapes";
import { TWEMOJI_SHAPES } from "./twemojiShapes.generated";
import type { StickerRow } from "./stickerRows";
import { STICKER_ROWS } from "./stickerRows";
import type { StickerDef, StickerShape } from "./stickerTypes";

const VIEW_BOX = Object.freeze({ width: 36, height: 36 });

function shapesOf(row: StickerRow): readonly StickerShape[] {
  const shapes = "emoji" in row.art ? TWEMOJI_SHAPES[row.art.emoji] : OWN_SHAPES[row.id];
  if (shapes === undefined) throw new Error(`Sticker ${row.id} has no artwork`);
  return shapes;
}

function toDef(row: StickerRow): StickerDef {
  return Object.freeze({
    id: row.id,
    name: row.name,
    category: row.category,
    keywords: Object.freeze(row.keywords.slice()),
    monochrome: !("emoji" in row.art),
    source: "emoji" in row.art ? `twemoji/${row.art.emoji}.svg` : "vantile",
    viewBox: VIEW_BOX,
    shapes: shapesOf(row),
  });
}

/** The catalogue in display order: the picker's grid and search results follow it. */
export const STICKERS: readonly StickerDef[] = Object.freeze(STICKER_ROWS.map(toDef));

export const STICKERS_BY_ID: ReadonlyMap<string, StickerDef> = new Map(
  STICKERS.map((s) => [s.id, s]),
);

/** Undefined for an id this catalogue does not hold (a project from a newer one). */
export function findSticker(id: string): StickerDef | undefined {
  return STICKERS_BY_ID.get(id);
}
