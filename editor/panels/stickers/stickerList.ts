import type { StickerCategory, StickerDef } from "../../catalog";
import { searchStickers } from "../../catalog";

/** The picker's list: the search, then the chosen category, in catalogue order. */
export function pickerStickers(query: string, category: StickerCategory | null): StickerDef[] {
  const found = searchStickers(query);
  return category === null ? found : found.filter((s) => s.category === category);
}
