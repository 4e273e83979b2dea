import type { DialogFilter } from "../../platform";
import { PROJECT_EXTENSION } from "../format/constants";

export const PROJECT_FILE_FILTER: DialogFilter = Object.freeze({
  name: "Proyecto Vantile",
  extensions: [PROJECT_EXTENSION],
}) as DialogFilter;

export const IMAGE_FILE_EXTENSIONS: readonly string[] = Object.freeze([
  "png",
  "jpg",
  "jpeg",
  "webp",
  "gif",
]);

export const IMAGE_FILE_FILTER: DialogFilter = Object.freeze({
  name: "Imágenes",
  extensions: [...IMAGE_FILE_EXTENSIONS],
}) as DialogFilter;
