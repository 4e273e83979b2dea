export type {
  Attribution,
  StickerCategory,
  StickerDef,
  StickerShape,
  StickerViewBox,
} from "./stickerTypes";
export { STICKER_CATEGORIES, STICKER_CATEGORY_LABELS } from "./stickerCategories";
export { STICKERS, STICKERS_BY_ID, findSticker } from "./stickers";
export { foldForSearch, searchStickers } from "./search";
export { TWEMOJI_CREDIT } from "./twemojiCredit";

export type {
  BrandIcon,
  BrandIconFile,
  BrandIconShape,
  RasterBrandIcon,
  VectorBrandIcon,
} from "./brandIconTypes";
export {
  ICON_BLACK,
  ICON_WHITE,
  PLATFORM_ICONS,
  iconShapeColor,
  iconVariantFor,
} from "./brandIcons";
export { RASTER_ICON_FILES, RASTER_ICON_URLS, iconImageKey } from "./rasterIcons";
export { ICON_PROVENANCE_NOTES } from "./provenance";

export type { UiIcon, UiIconName, UiIconPath } from "./uiIcons";
export { ICON_GRID, UI_ICONS } from "./uiIcons";

export type { FontFaceDef, FontFamilyDef } from "./fonts";
export { EMOJI_FAMILY, EMOJI_FONT_FILE, FONT_FAMILIES, FONT_WEIGHTS } from "./fonts";

export type { CreditEntry } from "./credits";
export { CREDITS } from "./credits";
export { PRIVACY_NOTICE, TRADEMARK_NOTICE } from "./notices";
