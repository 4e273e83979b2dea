export * from "./constants";
export { CorruptFileError, NewerSchemaError, VantileFileError, type UserAction } from "./errors";
export {
  emptyByteMap,
  type ByteMap,
  type PackInput,
  type ProjectBundle,
  type StoredDocument,
} from "./bundle";
export { iconVariantFromColor, type IconVariant } from "./iconVariant";
export { MIGRATIONS, migrateDocument, migrateHistoryEntries, type Migration } from "./migrations";
export { packProject, packProjectAsync, type PackOptions } from "./pack";
export { isProjectId } from "./projectId";
export { unpackProject, unpackProjectAsync, unpackStaged, type UnpackOptions } from "./unpack";
export { validateDocument } from "./validate";
export { workspaceCheck } from "./workspaceCheck";
