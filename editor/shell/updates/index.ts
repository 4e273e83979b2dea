export { UpdaterService, type UpdateState, type UpdaterApi, type UpdaterShell } from "./updater";
export { useUpdater } from "./useUpdater";
export {
  SETTINGS_FILE,
  TOUR_CARDS,
  TOUR_SEEN_KEY,
  readTourSeen,
  recordTourSeen,
  type TourCard,
} from "./tour";
export { TourDialog } from "./TourDialog";
