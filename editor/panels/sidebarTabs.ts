import type { UiIconName } from "../catalog";

export type SidebarTabId = "galeria" | "plantillas" | "registro";

export const SIDEBAR_TABS: readonly { id: SidebarTabId; label: string; icon: UiIconName }[] =
  Object.freeze([
    { id: "galeria", label: "Galería", icon: "galeria" },
    { id: "plantillas", label: "Plantillas", icon: "plantilla" },
    { id: "registro", label: "Registro", icon: "registro" },
  ]);
