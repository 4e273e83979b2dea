// The canvas, import and export functions the session controller calls, wired here at the
// composition root so that the controller depends on none of those layers.
import {
  addElementOp,
  createImageElement,
  pruneSelection,
  setVisibilityOp,
  toggleInList,
} from "../../canvas";
import { artboardForPreset } from "../../export";
import {
  buildTemplateOps,
  findTemplate,
  hexToRgb,
  importCover,
  mixRgb,
  readableTextColor,
  rgbToHex,
} from "../../import";
import type { SessionControllerOptions } from "../session";

export const SESSION_HELPERS: Pick<
  SessionControllerOptions,
  "editing" | "importing" | "exporting"
> = {
  editing: {
    setVisibilityOp,
    addElementOp,
    createImageElement: (assetId, options) => createImageElement(assetId, options),
    toggleInList,
    pruneSelection,
  },
  importing: {
    importCover: (port, result, onDownloaded) => importCover(port, result, { onDownloaded }),
    findTemplate,
    buildTemplateOps,
    hexToRgb,
    rgbToHex,
    readableTextColor,
    mixRgb,
  },
  exporting: { artboardForPreset },
};
