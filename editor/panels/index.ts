// Editor panels and inspectors: the sidebar, gallery, layers, history, timeline, sticker picker,
// element inspector, background and format editors, and the form widgets they are built from.
export {
  cornerPercent,
  cycleSeconds,
  degrees,
  formatLoopTime,
  lineFactor,
  oneDecimalPercent,
  roundForDisplay,
  wholePercent,
} from "./format";
export { alphaOf, COLOR_TEXT_PATTERN, withAlpha } from "./colors";
export * from "./widgets";
export * from "./inspector";
export type { StickerGlyphProps } from "./stickers/StickerGlyph";
export { StickerGlyph } from "./stickers/StickerGlyph";
export type { StickerPickerProps } from "./stickers/StickerPicker";
export { StickerPicker } from "./stickers/StickerPicker";
export { pickerStickers } from "./stickers/stickerList";
