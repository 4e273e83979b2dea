// Canvas editing: geometry and snapping, the operation builders and element factories, the
// pointer and the keyboard, the selection overlay and toolbar.
export type { ElementFrame, Point, Rect } from "./geometry";
export {
  artboardAspect,
  elementBounds,
  elementFrame,
  fromCanvasRect,
  hitTest,
  hitTestBelow,
  hitsAt,
  isSelectable,
  marqueeSelect,
  pointInRotatedRect,
  rectCentre,
  rectCorners,
  rectFromPoints,
  rectsIntersect,
  rotateVector,
  rotatedBounds,
  selectionBounds,
  toCanvasRect,
  unionRect,
} from "./geometry";
export type { Handle, HandleKind, ResizeHandleKind, RotateSide } from "./handles";
export { HANDLE_DIRECTIONS, HANDLE_ORDER, handleAngle, handleAt, handlePoints } from "./handles";
export type { Axis, SnapGuide, SnapLine } from "./snapping";
export {
  GUIDE_EPSILON,
  snapGuides,
  snapLines,
  snapMove,
  snapOffset,
  snapTargets,
} from "./snapping";
export type {
  DragKind,
  DragModifiers,
  DragResult,
  DragStart,
  ElementDrag,
  GroupMove,
} from "./drag";
export {
  DRAG_EPSILON,
  MIN_BOX_SIDE,
  ROTATION_STEP,
  anchoredCentre,
  angleFrom,
  aspectFactor,
  beginElementDrag,
  beginGroupMove,
  dragChanged,
  dragTransform,
  moveTransform,
  normalizeDegrees,
  resizeTransform,
  rotateTransform,
} from "./drag";
export { makeMergeKey, pruneSelection, toggleInList } from "./mergeKey";
export type { NewElementOp, ReorderPlace } from "./elementOps";
export {
  REORDER_LABELS,
  addElementOp,
  duplicateElementOp,
  nudgeElementOp,
  reorderElementOp,
  setBoxOp,
  setCanvasBoxOp,
  setOverrideOp,
  setRotationOp,
  setVisibilityOp,
  updateElementOp,
} from "./elementOps";
export type { GalleryEntry } from "./gallery";
export {
  deleteElementOp,
  deleteElementsOp,
  galleryEntries,
  libraryAddOps,
  placeLibraryItem,
  removeLibraryItemOp,
} from "./gallery";
export {
  BOX_EPSILON,
  clickSelection,
  createGroupElement,
  deleteGroupOp,
  elementDragOp,
  groupBoxFromMembers,
  groupEnvelope,
  groupMembers,
  groupOf,
  groupOp,
  refreshGroupBoxes,
  selectionGroup,
  setGroupLockOp,
  setGroupVisibilityOp,
  ungroupOp,
} from "./groups";
export type { AlignEdge, AlignItem } from "./arrange";
export {
  ALIGN_LABELS,
  DISTRIBUTE_LABELS,
  alignItems,
  alignOp,
  alignShift,
  distributeOp,
  moveBoxesOp,
  moveElementsOp,
  nudgeElementsOp,
} from "./arrange";
export type {
  ImageElementOptions,
  StickerElementOptions,
  StickerStyleId,
  StickerStylePreset,
} from "./factories";
export {
  DEFAULT_BADGES_BOX,
  DEFAULT_SHAPE_BOX,
  DEFAULT_TEXT_BOX,
  DEFAULT_TEXT_STYLE,
  STICKER_STYLES,
  STICKER_STYLE_IDS,
  STICKER_STYLE_LABELS,
  createBadgesElement,
  createImageElement,
  createShapeElement,
  createStickerElement,
  createTextElement,
} from "./factories";
export type { CanvasCursor, ElementDragStep, GroupMoveStep } from "./steps";
export {
  ARROW_DIRECTIONS,
  GRAB_MARGIN,
  HANDLE_HIT_RADIUS,
  HANDLE_SIZE,
  NUDGE_STEP,
  RESIZE_CURSORS,
  ROTATE_HANDLE_DISTANCE,
  SNAP_DISTANCE_PX,
  cursorFor,
  dragModifiers,
  elementDragStep,
  groupMoveStep,
} from "./steps";
export type { PointerContext, PointerKeys, PointerView } from "./pointer";
export { CanvasPointer, rotateSideFor, singleFrame } from "./pointer";
export type { EditorKey, EditorShortcutsOptions, KeyFocus } from "./shortcuts";
export type { EditingKeyHandler } from "./shortcuts";
export { handleEditingKey, handleEditorKey } from "./shortcuts";
export { handleWindowKey } from "./windowKeys";
export { LatestDocument } from "./latestDocument";
export { keyFocusOf, useEditorShortcuts } from "./useEditorShortcuts";
export type { OverlayBox, SelectionOverlayProps } from "./SelectionOverlay";
export { SelectionOverlay } from "./SelectionOverlay";
export type { ConfirmRequest, SelectionToolbarProps } from "./SelectionToolbar";
export { SelectionToolbar } from "./SelectionToolbar";
export { AlignIcon, DistributeIcon } from "./icons";
export type { CanvasViewProps } from "./CanvasView";
export { CanvasView, renderLongSide } from "./CanvasView";
