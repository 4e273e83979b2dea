// The document model: records, presets, layout across formats and the fourteen operations.
export type * from "./records";
export type * from "./operations";
export { OPERATION_TYPES } from "./operations";
export { OpConflictError } from "./errors";
export { newId } from "./ids";
export {
  DEFAULT_ANIMATION,
  DEFAULT_BACKGROUND,
  DEFAULT_BADGE_PLATFORMS,
  DEFAULT_CONSTRAINTS,
  DEFAULT_IMAGE_EFFECTS,
  DEFAULT_LOOP_MS,
  DEFAULT_ORIENTATION,
  DEFAULT_PRESET_ID,
  UNTITLED_NAME,
} from "./defaults";
export {
  ANIMATION_KIND_LABELS,
  BADGE_LAYOUT_LABELS,
  EASING_LABELS,
  ELEMENT_TYPE_LABELS,
  FIT_LABELS,
  HORIZONTAL_CONSTRAINT_LABELS,
  ICON_VARIANT_LABELS,
  ORIENTATION_LABELS,
  PLATFORM_IDS,
  PLATFORM_LABELS,
  SCALE_MODE_LABELS,
  SHAPE_LABELS,
  TEXT_ALIGN_LABELS,
  TEXT_TRANSFORM_LABELS,
  VERTICAL_CONSTRAINT_LABELS,
} from "./labels";
export type { PixelSize } from "./presets";
export { ASPECT_PRESETS, aspectOf, defaultArtboardName, pixelSize, presetTitle } from "./presets";
export type { CreateProjectOptions } from "./project";
export { buildElementIndex, createProject, pickProjectFields } from "./project";
export { elementPosition, findArtboard, findElement, primaryArtboard } from "./lookup";
export { contentSignature, findLibraryItem } from "./signature";
export { uniqueName } from "./names";
export type { AxisAnchor, AxisPlacement, DerivedBox, ElementPlacement } from "./layout";
export {
  deriveBox,
  horizontalAnchor,
  layoutArtboardElements,
  layoutBoxForArtboard,
  placeAlongAxis,
  toPixelRect,
  verticalAnchor,
} from "./layout";
export { applyOperation, applyOperations } from "./apply";
export { invertOperation } from "./invert";
export { operationLabel } from "./opLabels";
export {
  RecordShapeError,
  checkDocumentShape,
  checkOperationShape,
  isKnownOperation,
} from "./shape";
