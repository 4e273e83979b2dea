// Export: formats, presets, plans and warnings, the runner, file naming, the GIF encoder and
// its worker, and the export dialog.
export type { ExportFormat, ExportFormatId } from "./formats";
export { EXPORT_FORMAT_IDS, EXPORT_FORMATS, exportFormat } from "./formats";
export type { ExportPreset } from "./presets";
export { EXPORT_PRESETS, FPS_CHOICES } from "./presets";
export type { ExportPlan, ExportRequest } from "./plan";
export { planExport } from "./plan";
export type { ExportWarning } from "./warnings";
export { exportWarnings, MAX_ANIMATION_RAW_BYTES } from "./warnings";
export type {
  ExportOutput,
  ExportProgress,
  FrameSource,
  GifEncoder,
  RunExportOptions,
} from "./runner";
export { runExport } from "./runner";
export { exportFileName, exportPathLabel, numberedFileName, sizeSuffix } from "./naming";
export { artboardForPreset, isTemporaryArtboard } from "./artboardForPreset";
export type { AnimationFrame, GifEncodeOptions, GifFramePlan } from "./gif/encodeGif";
export { encodeGif, gifDelays, planGifFrames } from "./gif/encodeGif";
export { lzwEncode } from "./gif/lzw";
export { ditherFrame } from "./gif/dither";
export { ByteWriter } from "./gif/byteWriter";
export { GIF_WORKER_FAILED, encodeGifInWorker } from "./gif/encodeGifInWorker";
export { desktopExportTools } from "./desktopTools";
export type { ExportChoices } from "./dialogState";
export type { ExportDialogProps } from "./ExportDialog";
export { ExportDialog } from "./ExportDialog";
export type { ExportPreviewProps } from "./ExportPreview";
export { ExportPreview } from "./ExportPreview";
