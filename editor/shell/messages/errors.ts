// The one place where a failure becomes what the user reads.
import type { UserAction } from "../../project";
import type { CopyKind } from "../../project";

export type { UserAction };

/** What the error banner shows: the headline, then the detail. */
export interface UserMessage {
  readonly headline: string;
  readonly detail: string;
  readonly action: UserAction;
}

/** An error that carries its own texts for the user. */
export interface UserFacingError {
  readonly userTitle: string;
  readonly userDetail: string;
  readonly userAction: UserAction;
}

export const GENERIC_ERROR_MESSAGE: UserMessage = Object.freeze({
  headline: "Algo ha fallado",
  detail:
    "No se ha podido completar la acción. Tu trabajo sigue guardado: los cambios se escriben en cuanto los haces, no al cerrar.",
  action: "retry",
});

/** Longest failure text shown in brackets, in UTF-16 code units after trimming. */
export const SHOWN_FAILURE_MAX = 120;

export const COPY_KIND_LABELS: Readonly<Record<CopyKind, string>> = Object.freeze({
  workspace: "En la app",
  local: "Archivo",
  drive: "Drive",
});

export function isUserFacingError(value: unknown): value is UserFacingError {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.userTitle === "string" &&
    typeof v.userDetail === "string" &&
    typeof v.userAction === "string"
  );
}

function failureText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error) return failure.message;
  if (typeof failure === "object" && failure !== null) {
    // Errors from another realm (a worker, the bridge) are not `instanceof Error`.
    const message = (failure as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  return "";
}

export function errorToMessage(failure: unknown): UserMessage {
  if (isUserFacingError(failure)) {
    return {
      headline: failure.userTitle,
      detail: failure.userDetail,
      action: failure.userAction,
    };
  }
  const text = failureText(failure).trim();
  const shown = text.length >= 1 && text.length <= SHOWN_FAILURE_MAX && !text.includes("\n");
  return {
    ...GENERIC_ERROR_MESSAGE,
    detail: shown ? `${GENERIC_ERROR_MESSAGE.detail} (${text})` : GENERIC_ERROR_MESSAGE.detail,
  };
}

/** Shown while writes in the background fail; the next edit or save tries again. */
export function savingFailedMessage(failure: unknown): UserMessage {
  const text = failureText(failure).trim();
  const shown = text.length >= 1 && text.length <= SHOWN_FAILURE_MAX && !text.includes("\n");
  const detail =
    "No se han podido escribir los últimos cambios en este dispositivo. Se vuelve a intentar con el próximo cambio o al guardar.";
  return {
    headline: "Los cambios no se están guardando",
    detail: shown ? `${detail} (${text})` : detail,
    action: "retry",
  };
}
