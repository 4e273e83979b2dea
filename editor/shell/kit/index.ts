export { Icon, type IconProps } from "./Icon";
export { ModalDialog, type ModalDialogProps } from "./ModalDialog";
export { RatioGlyph, RatioPicker } from "./RatioGlyph";
export { RegionBoundary, type RegionBoundaryProps } from "./RegionBoundary";
export { ConfirmProvider, useConfirm, type ConfirmFunction, type ConfirmRequest } from "./confirm";
export {
  TOAST_DURATION_MS,
  ToastProvider,
  useToast,
  type Toast,
  type ToastFunction,
} from "./toast";
