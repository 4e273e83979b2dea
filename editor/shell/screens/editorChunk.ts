// What only an open project shows: the editor screen with the canvas and the panels, and the
// export and cover dialogs, the keys and drops that edit it. It is a chunk of its own, fetched
// while the welcome screen is shown.
export { EditorScreen } from "./EditorScreen";
export { ExportDialogSlot, ImportCoverDialogSlot } from "./editorSlots";
export { warmUpCanvas } from "./canvasWarmUp";
export { handleEditingKey } from "../../canvas";
export { galleryDropOp } from "./galleryDrop";
