// The interface's own text is set in the same four Inter faces the artwork uses, and its emoji
// in the same colour emoji face.
import { EMOJI_FAMILY } from "../../catalog";
import { EMOJI_FACE_URL, FACE_URLS } from "../../skia";

export interface FontFace {
  readonly name: string;
  readonly weight: 400 | 500 | 700 | 800;
  readonly url: string;
}

export const FONT_FACES: readonly FontFace[] = Object.freeze([
  Object.freeze({ name: "Inter Regular", weight: 400 as const, url: FACE_URLS[400] }),
  Object.freeze({ name: "Inter Medium", weight: 500 as const, url: FACE_URLS[500] }),
  Object.freeze({ name: "Inter Bold", weight: 700 as const, url: FACE_URLS[700] }),
  Object.freeze({ name: "Inter ExtraBold", weight: 800 as const, url: FACE_URLS[800] }),
]);

let preloaded = false;

/** Preloads the faces and declares them to the page; later calls do nothing. */
export function preloadFonts(doc: Document = document): void {
  if (preloaded) return;
  preloaded = true;
  for (const face of FONT_FACES) {
    const link = doc.createElement("link");
    link.rel = "preload";
    link.as = "font";
    link.type = "font/ttf";
    link.crossOrigin = "anonymous";
    link.href = face.url;
    doc.head.append(link);
  }
  const style = doc.createElement("style");
  style.dataset.vantile = "fuentes";
  const inter = FONT_FACES.map(
    (face) =>
      `@font-face { font-family: "Inter"; src: url("${face.url}") format("truetype"); ` +
      `font-weight: ${face.weight}; font-style: normal; font-display: block; }`,
  );
  // Not preloaded: the page asks for it only when a text holds a character Inter lacks.
  const emoji =
    `@font-face { font-family: "${EMOJI_FAMILY}"; src: url("${EMOJI_FACE_URL}") ` +
    `format("truetype"); font-display: swap; }`;
  style.textContent = [...inter, emoji].join("\n");
  doc.head.append(style);
}
