import { SCHEMA_VERSION } from "./constants";

export type UserAction = "retry" | "signIn" | "reopen" | "update" | "none";

/** Common base of the failures of reading a project file. */
export class VantileFileError extends Error {
  override name = "VantileFileError";
}

export class CorruptFileError extends VantileFileError {
  override name = "CorruptFileError";
  readonly detail: string;
  readonly userTitle = "Este proyecto no se puede abrir";
  readonly userDetail =
    "El archivo está dañado o incompleto. Si lo tienes en Drive, prueba a abrirlo desde ahí: esa copia es independiente.";
  readonly userAction: UserAction = "none";

  constructor(detail: string) {
    super(`El archivo .vantile está dañado: ${detail}`);
    this.detail = detail;
  }
}

export class NewerSchemaError extends VantileFileError {
  override name = "NewerSchemaError";
  readonly fileVersion: number;
  readonly supportedVersion: number;
  readonly userTitle = "Este proyecto es de una versión más nueva";
  readonly userDetail =
    "Se creó con una versión de Vantile posterior a esta. Actualiza la app para abrirlo; abrirlo a ciegas perdería lo que esta versión no entiende.";
  readonly userAction: UserAction = "update";

  constructor(fileVersion: number, supportedVersion: number = SCHEMA_VERSION) {
    super(
      `El proyecto se creó con una versión más reciente de Vantile (formato ${fileVersion}, esta versión entiende hasta ${supportedVersion}). Actualiza la app para abrirlo.`,
    );
    this.fileVersion = fileVersion;
    this.supportedVersion = supportedVersion;
  }
}
