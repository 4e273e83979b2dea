/** One row of the about dialog's "Lo que lleva dentro". */
export interface CreditEntry {
  readonly nombre: string;
  readonly que: string;
  readonly licencia: string;
  /** The project's home page, opened by the licence button. */
  readonly url: string;
}

export const CREDITS: readonly CreditEntry[] = Object.freeze([
  Object.freeze({
    nombre: "Inter",
    que: "La tipografía de toda la interfaz y de las plantillas.",
    licencia: "SIL Open Font License 1.1",
    url: "https://rsms.me/inter/",
  }),
  Object.freeze({
    nombre: "Skia · CanvasKit",
    que: "El motor que dibuja el lienzo y lo que exportas.",
    licencia: "BSD-3-Clause",
    url: "https://skia.org/",
  }),
  Object.freeze({
    nombre: "React",
    que: "La biblioteca sobre la que está construida la interfaz.",
    licencia: "MIT",
    url: "https://react.dev/",
  }),
  // The desktop shell is our own, on GTK 3 and WebKitGTK; there is no other version to credit.
  Object.freeze({
    nombre: "GTK 3 · WebKitGTK 4.1",
    que: "El chasis de la versión de escritorio.",
    licencia: "LGPL-2.1-or-later",
    url: "https://webkitgtk.org/",
  }),
  // The font file is under its own licence; its artwork's CC-BY credit is the emotes row.
  Object.freeze({
    nombre: "Twemoji Mozilla",
    que: "Los emojis de los textos, en color, en el lienzo y en lo que exportas.",
    licencia: "SIL Open Font License 1.1",
    url: "https://github.com/mozilla/twemoji-colr",
  }),
]);
