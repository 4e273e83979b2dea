// Release import: catalogue search and ranking, cover colours and styling, the six release
// templates and their application, and the panels that lead into them.
export type {
  SearchFailure,
  SearchKind,
  SearchOptions,
  SearchOutcome,
  SearchProvider,
  SearchResult,
} from "./searchTypes";
export { DEFAULT_SEARCH_LIMIT } from "./searchTypes";
export { foldText, searchTokens } from "./textFold";
export { EXCLUSION_WORDS, dedupeKey, rankResults, scoreResult } from "./ranking";
export { ARTWORK_CAPS, COVER_REQUEST_SIDE, artworkUrl, cappedArtworkUrl } from "./artwork";
export { ITUNES_SEARCH_URL, itunesProvider, type ProviderOptions } from "./itunesProvider";
export { DEEZER_SEARCH_URL, deezerProvider } from "./deezerProvider";
export { searchAll } from "./searchAll";
export { CATALOGUE_TIMEOUT_MS, catalogueFetchJson, withDeadline } from "./catalogueFetch";
export { SEARCH_PROVIDERS } from "./providers";
export {
  colorDistance,
  contrastRatio,
  darken,
  hexToRgb,
  mixRgb,
  readableTextColor,
  relativeLuminance,
  rgbToHex,
  saturationOf,
  type RgbColor,
} from "./colors";
export { PALETTE_SETTINGS, extractPalette, type CoverPalette, type Swatch } from "./palette";
export { styleFromPalette, type CoverStyle } from "./coverStyle";
export {
  TEMPLATES,
  TEMPLATE_BACKGROUND_LABELS,
  findTemplate,
  templateTextStyle,
  type Template,
  type TemplateBackgroundKind,
  type TemplateFrame,
  type TemplatePlatforms,
  type TemplateText,
  type TemplateTextRole,
} from "./templates";
export {
  AVAILABILITY_TEXT,
  buildTemplateOps,
  pillTextColor,
  templateBackground,
  templateElements,
  type TemplateApplication,
} from "./templateOps";
export { importCover, type CoverImport, type CoverImportOptions } from "./coverImport";
export {
  SEARCH_COUNTRY,
  SEARCH_DEBOUNCE_MS,
  SEARCH_RESULT_LIMIT,
  useReleaseSearch,
  type ReleaseSearchState,
} from "./useReleaseSearch";
export {
  ReleaseSearch,
  SEARCH_DIALOG_WIDTH,
  SEARCH_THUMB_SIDE,
  type ReleaseSearchProps,
} from "./ReleaseSearch";
export { ImportCoverDialog, type ImportCoverDialogProps } from "./ImportCoverDialog";
export { TemplatesPanel, type TemplatesPanelProps } from "./TemplatesPanel";
export { TemplateSketch, sketchWidth } from "./TemplateSketch";
