// What the banner and the top bar's badge show for each sync status.
import type { UiIconName } from "../catalog";
import type { SyncStatus } from "./uploadQueue";

export type NoticeLevel = "ok" | "info" | "warning" | "danger";

export interface SyncNotice {
  level: NoticeLevel;
  headline: string;
  detail: string;
  action: "none" | "retryNow" | "resolveConflict" | "signIn";
  persistent: boolean;
}

export interface SyncBadge {
  glyph: UiIconName;
  label: string;
  level: NoticeLevel;
}

/** Failing this long since the first failed attempt, "offline" becomes a warning. */
export const LONG_OFFLINE_MS = 60_000;

const SAVED_HERE = "Los cambios ya están guardados en este dispositivo.";

/** Accepts any status of the same shape (the controller holds its own copy of the type). */
type StatusLike = SyncStatus | { kind: "conflict"; error: unknown };

export function noticeForStatus(status: StatusLike, now: number): SyncNotice {
  switch (status.kind) {
    case "synced":
      return {
        level: "ok",
        headline: "Guardado en Drive",
        detail: "Este proyecto está copiado en tu Google Drive.",
        action: "none",
        persistent: false,
      };
    case "pending":
      return {
        level: "info",
        headline: "Cambios sin subir",
        detail: SAVED_HERE,
        action: "none",
        persistent: false,
      };
    case "uploading":
      return {
        level: "info",
        headline: "Subiendo a Drive…",
        detail: SAVED_HERE,
        action: "none",
        persistent: false,
      };
    case "offline":
      return now - status.since >= LONG_OFFLINE_MS
        ? {
            level: "warning",
            headline: "Sin copia en Drive",
            detail:
              "No hay conexión con Google. Se sigue guardando aquí y se subirá solo en cuanto vuelva, pero de momento este proyecto solo existe en este dispositivo.",
            action: "retryNow",
            persistent: true,
          }
        : {
            level: "info",
            headline: "Reconectando con Drive…",
            detail: "Se reintentará solo.",
            action: "retryNow",
            persistent: false,
          };
    case "conflict":
      return {
        level: "danger",
        headline: "Este proyecto cambió en otro dispositivo",
        detail:
          "Hay dos versiones distintas y no se puede elegir por ti sin arriesgar a perder trabajo. Decide con cuál te quedas.",
        action: "resolveConflict",
        persistent: true,
      };
    case "auth":
      return {
        level: "warning",
        headline: "Sesión de Google caducada",
        detail:
          "Hasta que vuelvas a iniciar sesión, este proyecto solo se guarda en este dispositivo.",
        action: "signIn",
        persistent: true,
      };
    case "local":
      return {
        level: "warning",
        headline: "Solo en este dispositivo",
        detail: `Este proyecto no se está copiando a Drive (${status.reason}). Si pierdes el dispositivo, pierdes el proyecto.`,
        action: "signIn",
        persistent: true,
      };
  }
}

const BADGES: Readonly<Record<SyncStatus["kind"], SyncBadge>> = Object.freeze({
  synced: { glyph: "nube-ok", label: "Sincronizado con Drive", level: "ok" },
  uploading: { glyph: "nube-subiendo", label: "Subiendo a Drive…", level: "info" },
  pending: { glyph: "nube-subiendo", label: "Cambios sin subir", level: "info" },
  offline: { glyph: "nube", label: "Sin conexión con Drive", level: "info" },
  conflict: { glyph: "alerta", label: "Dos versiones distintas", level: "danger" },
  auth: { glyph: "alerta", label: "Sesión de Google caducada", level: "warning" },
  local: { glyph: "nube-fuera", label: "Solo en este dispositivo", level: "warning" },
});

export function badgeForStatus(status: { kind: SyncStatus["kind"] }): SyncBadge {
  return BADGES[status.kind];
}
