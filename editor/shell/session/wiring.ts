// The canvas, import and export subsystems' functions as the controller calls them.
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
  type Template,
} from "../../import";
import type { EditingHelpers, ExportHelpers, ImportHelpers } from "./deps";

export const RELEASE_IMPORT: ImportHelpers<Template> = {
  importCover: (port, result) => importCover(port, result),
  findTemplate,
  buildTemplateOps,
  hexToRgb,
  rgbToHex,
  readableTextColor,
  mixRgb,
};

export const ARTBOARD_EXPORT: ExportHelpers = { artboardForPreset };

export const CANVAS_EDITING: EditingHelpers = {
  setVisibilityOp,
  addElementOp,
  createImageElement: (assetId, options) => createImageElement(assetId, options),
  toggleInList,
  pruneSelection,
};
