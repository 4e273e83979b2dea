import type { ReactNode } from "react";
import { copyKindsOf, type CopyKind, type InventoryEntry } from "../../project";
import type { UiIconName } from "../../catalog";
import { Icon } from "../kit";
import { COPY_KIND_LABELS } from "../messages";

export const COPY_KIND_ICONS: Readonly<Record<CopyKind, UiIconName>> = Object.freeze({
  workspace: "dispositivo",
  local: "carpeta",
  drive: "nube",
});

const DRIVE_UNVERIFIED_TIP =
  "No se ha podido hablar con Drive. La copia de este dispositivo se abre igual";

/** The tooltip of one copy of a project. */
export function copyTooltip(kind: CopyKind, entry: InventoryEntry): string {
  if (kind === "workspace") return "La copia de trabajo, dentro de esta app";
  if (kind === "local") return entry.copies.localPath ?? "";
  return entry.driveUnverified ? DRIVE_UNVERIFIED_TIP : "Guardado en Google Drive";
}

export function CopyBadges({ entry }: { entry?: InventoryEntry | null }): ReactNode {
  if (!entry) return null;
  return (
    <span className="copias-de">
      {copyKindsOf(entry).map((kind) => {
        const offline = kind === "drive" && entry.driveUnverified;
        return (
          <span
            key={kind}
            className={offline ? "donde sin-conexion" : "donde"}
            title={copyTooltip(kind, entry)}
          >
            <Icon nombre={offline ? "nube-fuera" : COPY_KIND_ICONS[kind]} tamano={14} />
            {offline ? "Drive · sin conexión" : COPY_KIND_LABELS[kind]}
          </span>
        );
      })}
    </span>
  );
}
