export { AnimationInspector } from "./AnimationInspector";
export type { AnimationView } from "./animationControls";
export { animationControls, EASING_SHORT_LABELS, isAnimated } from "./animationControls";
export { BadgesInspector } from "./BadgesInspector";
export {
  badgePalette,
  badgesControls,
  platformsWithoutIcon,
  togglePlatform,
} from "./badgesControls";
export type { Control, EditFn, SectionInput } from "./controls";
export { flatControls } from "./controls";
export {
  DEFAULT_IMAGE_TINT,
  DEFAULT_SHAPE_FILL,
  DEFAULT_SHAPE_STROKE,
  DEFAULT_TEXT_SHADOW,
  DEFAULT_TEXT_STROKE,
} from "./defaults";
export type { ElementInspectorProps } from "./ElementInspector";
export { ElementInspector } from "./ElementInspector";
export { imageControls } from "./imageControls";
export { layoutControls } from "./layoutControls";
export { shapeControls } from "./shapeControls";
export { ImageInspector, LayoutInspector, ShapeInspector } from "./simpleSections";
export { StickerInspector } from "./StickerInspector";
export {
  changeStickerPatch,
  isStickerFinishActive,
  stickerControls,
  stickerTintControl,
} from "./stickerControls";
export { TextInspector } from "./TextInspector";
export { textControls } from "./textControls";
