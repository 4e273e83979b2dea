// Scene rendering and animation: the painter seam, the scene painter and its building blocks,
// looping animations and the playback clock.
export type {
  ConicPaint,
  ImageDrawOptions,
  LinearPaint,
  Painter,
  PathPaint,
  PathPlacement,
  Point,
  RadialPaint,
  ResolvedPaint,
  SolidPaint,
  TextMetrics,
  TextRun,
  TextShadow,
  TextStroke,
  TileMode,
} from "./painter";
export type { ImageStore, ImagesChangedListener } from "./imageStore";
export { createImageStore, notifyImagesChanged, sharedImageStore } from "./imageStore";

export type { PaintOptions } from "./scenePainter";
export { paintArtboard } from "./scenePainter";
export { MISSING_STICKER_COLOR, paintElement, paintMissingSticker } from "./paintElement";
export { paintBackground } from "./paintBackground";

export type { Rgba, SplitColor } from "./color";
export { parseHexColor, splitAlpha } from "./color";
export { blurSigma, colorAdjustMatrix, isNeutralColorAdjust, LUMA_WEIGHTS } from "./colorAdjust";
export type { GradientLine } from "./gradient";
export {
  linearGradientLine,
  resolveBackgroundPaint,
  resolveFill,
  resolveGradient,
  shiftGradientLine,
  solidPaint,
  sortedStops,
} from "./gradient";
export { applyTextTransform, scaleTextRun, textRunFor } from "./textRun";
export {
  autoFitText,
  FIT_MIN_SCALE,
  FIT_STEPS,
  fitScale,
  longestWordWidth,
  textFits,
} from "./autoFit";
export type { FittedImage } from "./fitImage";
export { fitImage } from "./fitImage";
export type { BadgeCell, BadgeGridSize } from "./badgeGrid";
export { badgeGrid, badgeGridSize, NAMED_ICON_SHARE } from "./badgeGrid";
export {
  badgeLabelStyle,
  defaultNameStyle,
  paintBadges,
  paintPlatformName,
  paintRasterIcon,
  platformPalette,
  solidPathPaint,
  variantTextColor,
} from "./badges";
export type { StickerLayer, ViewBoxSize } from "./stickers";
export { fitViewBox, stickerLayers, tintedShapes } from "./stickers";

export type { AnimationTransform } from "./animation";
export {
  animationAt,
  cyclePhase,
  IDENTITY_TRANSFORM,
  triangleWave,
  usesEasing,
  usesIntensity,
} from "./animation";
export type { EasingCurve } from "./easing";
export { easingCurve, isSmoothEasing } from "./easing";
export {
  cycleFitsLoop,
  frameCount,
  frameTimes,
  snapTime,
  suggestCycle,
  TIME_STEP_MS,
  wrapTime,
} from "./loop";
export type { AnimatedNode, LoopMismatch } from "./animatedNodes";
export { animatedNodes, hasAnimation, loopMismatches } from "./animatedNodes";
export type { FrameSource, PlaybackClock } from "./playbackClock";
export { browserFrameSource, PlaybackClockController } from "./playbackClock";
export { usePlaybackClock } from "./usePlaybackClock";

export type { PainterCall, RecordingPainterOptions } from "./recordingPainter";
export { RecordingPainter, replayCalls } from "./recordingPainter";
export type { TextMeasurer } from "./fakeTextMeasurer";
export { FAKE_ADVANCE, fakeMeasureText } from "./fakeTextMeasurer";
