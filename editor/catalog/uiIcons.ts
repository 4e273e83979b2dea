/** Side of the square grid every interface icon is drawn on. */
export const ICON_GRID = 16;

/** One path of an interface icon: stroked with the text colour, or filled when `fill` is set. */
export interface UiIconPath {
  readonly d: string;
  readonly fill?: boolean;
}

export type UiIcon = readonly UiIconPath[];

const CLOUD =
  "M4.9 11.6h6.3a2.85 2.85 0 0 0 .35-5.68A3.95 3.95 0 0 0 4.2 5.7a2.95 2.95 0 0 0 .7 5.9z";

function icon(...paths: (string | UiIconPath)[]): UiIcon {
  return Object.freeze(
    paths.map((p) => Object.freeze(typeof p === "string" ? { d: p } : { d: p.d, fill: p.fill })),
  );
}

const filled = (d: string): UiIconPath => ({ d, fill: true });

export const UI_ICONS = Object.freeze({
  atras: icon("M13 8H3.4", "M7.4 3.6 3 8l4.4 4.4"),
  cerrar: icon("M4 4 12 12", "M12 4 4 12"),
  check: icon("M3.7 8.3 6.6 11.2 12.3 5.2"),
  marcador: icon("M4.4 2.6h7.2v10.8L8 10.6l-3.6 2.8z"),
  deshacer: icon("M3 7.5h6.5a3.25 3.25 0 0 1 0 6.5H7.5", "M6 4.5 3 7.5l3 3"),
  rehacer: icon("M13 7.5H6.5a3.25 3.25 0 0 0 0 6.5H8.5", "M10 4.5l3 3-3 3"),
  editar: icon("M3.5 12.5v-2.2L10 3.8l2.2 2.2-6.5 6.5z", "M9 5.3l2.2 2.2"),
  comprobaciones: icon(
    "M6.4 2.4v4.3L3.2 12a1.3 1.3 0 0 0 1.1 2h7.4a1.3 1.3 0 0 0 1.1-2L9.6 6.7V2.4",
    "M5.4 2.4h5.2",
    "M5 10.4h6",
  ),
  visible: icon(
    "M1.6 8S4.1 3.9 8 3.9 14.4 8 14.4 8 11.9 12.1 8 12.1 1.6 8 1.6 8z",
    filled("M8 6.4a1.6 1.6 0 1 0 0 3.2 1.6 1.6 0 0 0 0-3.2z"),
  ),
  oculto: icon(
    "M2.6 5.6C4 7.2 5.8 8.6 8 8.6s4-1.4 5.4-3",
    "M4.4 8.1 3 10.1M8 9.2v2.2M11.6 8.1 13 10.1",
  ),
  bloqueado: icon("M5.9 7V5.2a2.1 2.1 0 0 1 4.2 0V7", filled("M4.4 7h7.2v6.4H4.4z")),
  desbloqueado: icon("M5.9 7V5.2a2.1 2.1 0 0 1 4.05-.7", "M4.4 7h7.2v6.4H4.4z"),
  reproducir: icon(filled("M4.8 3.4 12.6 8l-7.8 4.6z")),
  pausa: icon(filled("M4.6 3.6h2.6v8.8H4.6z"), filled("M8.8 3.6h2.6v8.8H8.8z")),
  texto: icon("M3.6 4.2h8.8M8 4.2v7.6"),
  imagen: icon("M2.6 3.4h10.8v9.2H2.6z", "M2.6 10.2 6 6.8l2.4 2.4 2-2 3 3"),
  forma: icon("M3.2 3.2h9.6v9.6H3.2z"),
  pegatina: icon(
    "M8 2.4a5.6 5.6 0 1 0 0 11.2 5.6 5.6 0 0 0 0-11.2z",
    "M6.1 6.6v.1M9.9 6.6v.1",
    "M5.9 9.4a2.6 2.6 0 0 0 4.2 0",
  ),
  plataformas: icon(
    "M6.2 11.4V3.9l6-1.3v7.5",
    filled("M4.7 9.9a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z"),
    filled("M10.7 8.6a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z"),
  ),
  grupo: icon("M2.8 2.8h7v7h-7z", "M6.2 6.2h7v7h-7z"),
  nube: icon(CLOUD),
  "nube-ok": icon(CLOUD, "m6.5 8.6 1.1 1.2 2.3-2.5"),
  "nube-subiendo": icon(CLOUD, "M8 10.3V7.1", "M6.8 8.3 8 7.1l1.2 1.2"),
  "nube-fuera": icon(CLOUD, "M3.4 13 12.6 3.4"),
  alerta: icon(
    "M8 2.6 14.4 13.4H1.6z",
    "M8 6.4v3.2",
    filled("M8 11a.6.6 0 1 0 0 1.2A.6.6 0 0 0 8 11z"),
  ),
  guardar: icon("M3.2 3.2h7.4l2.2 2.2v7.4H3.2z", "M5.6 3.2h4.4v3H5.6z", "M5.4 9h5.2v3.8H5.4z"),
  exportar: icon("M8 10V2.9", "M5.6 5.3 8 2.9l2.4 2.4", "M3.2 9.2v3.9h9.6V9.2"),
  carpeta: icon("M2.4 4.2h4.2l1.3 1.7h5.7v7.1H2.4z"),
  papelera: icon(
    "M3.2 4.6h9.6",
    "M6.4 4.6V3.3h3.2v1.3",
    "M4.5 4.6l.55 8.1h5.9l.55-8.1",
    "M6.8 6.8v3.8M9.2 6.8v3.8",
  ),
  dispositivo: icon("M2.6 3.4h10.8v6.6H2.6z", "M6.2 12.6h3.6", "M8 10v2.6"),
  galeria: icon(
    "M2.6 3.4h4.6v4.6H2.6z",
    "M8.8 3.4h4.6v4.6H8.8z",
    "M2.6 9.6h4.6v3H2.6z",
    "M8.8 9.6h4.6v3H8.8z",
  ),
  plantilla: icon("M2.6 2.8h10.8v10.4H2.6z", "M2.6 6.2h10.8", "M6.6 6.2v7"),
  registro: icon("M4.4 3.2h7.2v9.6H4.4z", "M6.4 5.8h3.2M6.4 8h3.2M6.4 10.2h2"),
  mas: icon("M8 3.4v9.2M3.4 8h9.2"),
  desplegar: icon("M4.6 6.4 8 9.8l3.4-3.4"),
  rectangulo: icon("M2.6 4.4h10.8v7.2H2.6z"),
  elipse: icon("M13.4 8a5.4 4.4 0 1 1-10.8 0 5.4 4.4 0 1 1 10.8 0Z"),
  linea: icon("M3.4 12.6 12.6 3.4"),
} satisfies Record<string, UiIcon>);

export type UiIconName = keyof typeof UI_ICONS;
