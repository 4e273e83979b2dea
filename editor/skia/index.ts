export { toSkiaColor } from "./color";
export { cachedPath, pathCache } from "./pathCache";
export type { SkiaPainterOptions, TextPass } from "./skiaPainter";
export { SkiaPainter } from "./skiaPainter";
export type { FetchBytes, SkiaSources } from "./sources";
export {
  EMOJI_FACE_URL,
  FACE_URLS,
  INTER_BOLD_URL,
  INTER_EXTRABOLD_URL,
  INTER_MEDIUM_URL,
  INTER_REGULAR_URL,
  SKIA_WASM_URL,
} from "./sources";
export type { GraphicsRuntime, OffscreenRenderers, RenderContext } from "./runtime";
export {
  configureSkia,
  loadOffscreenRenderers,
  loadSkia,
  loadSkiaModule,
  makeFontManager,
  renderContextOf,
} from "./runtime";
export { loadRasterIcons } from "./rasterIcons";
export type { StillPlan, ThumbnailFormat } from "./offscreen";
export { encodedFormatFor, renderFramePixels, renderStill, renderThumbnail } from "./offscreen";
export type { DetachedCanvas, LiveFrame, LiveLoop } from "./liveLoop";
export { detachedCanvas, startLiveLoop } from "./liveLoop";
export { setGpuCanvases } from "./canvasBackend";
export { useLiveCanvas } from "./useLiveCanvas";
