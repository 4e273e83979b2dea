// The error classes of cloud storage. Each carries the texts the user reads for it.
import type { DriveFile } from "./driveTypes";

type UserAction = "retry" | "signIn" | "reopen" | "update" | "none";

export class DriveError extends Error {
  override name = "DriveError";
  readonly status: number;
  readonly reason: string;
  readonly userTitle = "Drive no ha respondido bien";
  readonly userDetail =
    "El proyecto sigue guardado en este dispositivo y se subirá en cuanto Drive vuelva a responder.";
  readonly userAction: UserAction = "retry";

  constructor(message: string, status: number, reason: string) {
    super(message);
    this.status = status;
    this.reason = reason;
  }
}

export class AuthRequiredError extends Error {
  override name = "AuthRequiredError";
  readonly reason: string;
  readonly userTitle = "Tu sesión de Google ha caducado";
  readonly userDetail =
    "Vuelve a iniciar sesión para seguir subiendo a Drive. Hasta entonces el proyecto se guarda solo en este dispositivo.";
  readonly userAction: UserAction = "signIn";

  constructor(reason: string) {
    super(`Hace falta iniciar sesión de nuevo: ${reason}`);
    this.reason = reason;
  }
}

export class DriveConflictError extends Error {
  override name = "DriveConflictError";
  readonly fileId: string;
  readonly expectedRevision: string | null;
  readonly remote: DriveFile;
  readonly userTitle = "Este proyecto cambió en otro dispositivo";
  readonly userDetail =
    "Hay dos versiones distintas y no se puede elegir por ti sin arriesgar a perder trabajo. Decide con cuál te quedas.";
  readonly userAction: UserAction = "reopen";

  constructor(fileId: string, expectedRevision: string | null, remote: DriveFile) {
    super(
      `El proyecto ${fileId} cambió en Drive: se esperaba la revisión ${expectedRevision ?? "(ninguna)"} y hay ${remote.headRevisionId ?? "(ninguna)"}`,
    );
    this.fileId = fileId;
    this.expectedRevision = expectedRevision;
    this.remote = remote;
  }
}

export class DriveOfflineError extends Error {
  override name = "DriveOfflineError";
  override readonly cause: unknown;
  readonly userTitle = "Sin conexión con Drive";
  readonly userDetail = "Se sigue guardando aquí y se subirá solo en cuanto vuelva la conexión.";
  readonly userAction: UserAction = "retry";

  constructor(cause: unknown) {
    super("Sin conexión con Drive");
    this.cause = cause;
  }
}

/** A sign-in that did not end with tokens; shown with the generic message, or not at all. */
export class SignInFailed extends Error {
  override name = "SignInFailed";
  readonly reason: string;
  readonly cancelled: boolean;

  constructor(reason: string, cancelled: boolean) {
    super(cancelled ? "Inicio de sesión cancelado" : `No se pudo iniciar sesión: ${reason}`);
    this.reason = reason;
    this.cancelled = cancelled;
  }
}
