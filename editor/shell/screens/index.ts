export { App, type Screen } from "./App";
export { RescueBoundary } from "./RescueBoundary";
export { FONT_FACES, preloadFonts, type FontFace } from "./fonts";
export { ProjectThumbnail } from "./ProjectThumbnail";
export { COPY_KIND_ICONS, CopyBadges, copyTooltip } from "./CopyBadges";
export { RecentsList, type RecentsListProps } from "./RecentsList";
export { UpdateBanner, type UpdateBannerProps } from "./UpdateBanner";
export { WelcomeScreen, DEFAULT_PRESET, type WelcomeScreenProps } from "./WelcomeScreen";
export { MODIFIER_HINTS, SHORTCUTS, type ShortcutRow } from "./shortcuts";
export { ShortcutsSheet } from "./ShortcutsSheet";
export { TopBar, type TopBarProps } from "./TopBar";
export { ProjectNameField } from "./ProjectNameField";
export { SaveButton, type SaveButtonProps } from "./SaveButton";
export { LocalProjectList, OpenDialog } from "./OpenDialog";
export {
  DeleteProjectDialog,
  deleteConsequence,
  type DeleteProjectDialogProps,
} from "./DeleteProjectDialog";
export { SaveDestinationDialog, type SaveDestinationDialogProps } from "./SaveDestinationDialog";
export { AboutDialog, UpdateStatusLine, type UpdateStatusLineProps } from "./AboutDialog";
export { galleryDropOp } from "./galleryDrop";
