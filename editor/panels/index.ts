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
export type { BackgroundEditorProps } from "./artboards/BackgroundEditor";
export { BackgroundEditor } from "./artboards/BackgroundEditor";
export {
  BACKGROUND_TYPE_LABELS,
  convertBackground,
  FALLBACK_BACKGROUND_COLOR,
  flipOrientation,
} from "./artboards/background";
export type { FormatCardProps } from "./artboards/FormatCard";
export { FormatCard } from "./artboards/FormatCard";
export type { FormatsBarProps } from "./artboards/FormatsBar";
export { FormatsBar } from "./artboards/FormatsBar";
export { formatPixelSize } from "./artboards/pixelSize";
export type { ZoomControlProps } from "./artboards/ZoomControl";
export { ZoomControl } from "./artboards/ZoomControl";
export { zoomBy, ZOOM_MAX, ZOOM_MIN, ZOOM_STEP } from "./artboards/zoom";
export type { AddMenuItem } from "./gallery/addMenu";
export { ADD_MENU_ITEMS } from "./gallery/addMenu";
export type { ElementPreviewProps } from "./gallery/ElementPreview";
export { ElementPreview } from "./gallery/ElementPreview";
export { findGalleryEntry, GALLERY_DRAG_TYPE } from "./gallery/galleryDrag";
export type { GalleryPanelProps } from "./gallery/GalleryPanel";
export { GalleryPanel } from "./gallery/GalleryPanel";
export {
  buildPreviewProject,
  GALLERY_PREVIEW_SIZE,
  PREVIEW_ASPECT_LIMIT,
  previewArtboard,
} from "./gallery/previewProject";
export type { HistoryPanelProps } from "./history/HistoryPanel";
export { HistoryPanel } from "./history/HistoryPanel";
export { historyEntryText } from "./history/historyRows";
export type { SavePointPreviewProps } from "./history/SavePointPreview";
export { SavePointPreview } from "./history/SavePointPreview";
export type { LayersPanelProps } from "./layers/LayersPanel";
export { LayersPanel } from "./layers/LayersPanel";
export { LAYER_KIND_ICONS } from "./layers/layerRows";
export type { SidebarProps } from "./Sidebar";
export { imageBackground, Sidebar } from "./Sidebar";
export type { SidebarTabId } from "./sidebarTabs";
export { SIDEBAR_TABS } from "./sidebarTabs";
export type { TimelineProps } from "./timeline/Timeline";
export { Timeline } from "./timeline/Timeline";
export { LOOP_CHOICES } from "./timeline/timelineText";
