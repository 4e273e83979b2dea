import type { UiIconName } from "../../catalog";
import { SHAPE_LABELS } from "../../model";

export type AddMenuAction =
  | { kind: "text" }
  | { kind: "image" }
  | { kind: "shape"; shape: "rect" | "ellipse" | "line" }
  | { kind: "sticker" }
  | { kind: "badges" };

export interface AddMenuItem {
  readonly id: string;
  readonly label: string;
  readonly description: string;
  readonly icon: UiIconName;
  readonly action: AddMenuAction;
}

export const ADD_MENU_ITEMS: readonly AddMenuItem[] = Object.freeze([
  {
    id: "texto",
    label: "Texto",
    description: "Título, artista, fecha",
    icon: "texto",
    action: { kind: "text" },
  },
  {
    id: "imagen",
    label: "Imagen",
    description: "Desde este equipo",
    icon: "imagen",
    action: { kind: "image" },
  },
  {
    id: "rect",
    label: SHAPE_LABELS.rect,
    description: "Barra o marco",
    icon: "rectangulo",
    action: { kind: "shape", shape: "rect" },
  },
  {
    id: "ellipse",
    label: SHAPE_LABELS.ellipse,
    description: "Círculo o punto",
    icon: "elipse",
    action: { kind: "shape", shape: "ellipse" },
  },
  {
    id: "line",
    label: SHAPE_LABELS.line,
    description: "Separador",
    icon: "linea",
    action: { kind: "shape", shape: "line" },
  },
  {
    id: "pegatina",
    label: "Pegatina",
    description: "Emotes y formas",
    icon: "pegatina",
    action: { kind: "sticker" },
  },
  {
    id: "plataformas",
    label: "Plataformas",
    description: "Spotify, Apple Music…",
    icon: "plataformas",
    action: { kind: "badges" },
  },
]);
