import type { PlatformId } from "../model";
import { lookupTable } from "./lookupTable";

/** Why a platform's icon is missing or raster; the badges inspector shows it as a tooltip. */
export const ICON_PROVENANCE_NOTES: Readonly<Partial<Record<PlatformId, string>>> = lookupTable({
  ytmusic:
    "YouTube no distribuye un icono suelto de YouTube Music: lo único oficial es el badge entero «Listen on YouTube Music», con pastilla y texto. Sacarle el glifo sería fabricar un asset que YouTube no publica.",
  deezer:
    "El portal de marca de Deezer es público, pero sirve sus descargas mediante scripts de la página, así que el archivo hay que bajarlo con un navegador. Tiene variante monocroma oficial, así que encajará en cuanto esté el archivo.",
  tidal:
    "No hay descarga en el portal: los assets se piden a design@tidal.com. Además, el diamante solo puede ir suelto si la palabra TIDAL aparece en el texto de la pieza.",
  soundcloud:
    "El media kit solo publica PNG; el SVG se pide al equipo de prensa. Hay que usar el Cloudmark de siete barras, no el logo naranja antiguo.",
  bandcamp:
    "Solo publica PNG y EPS, y no tiene guía de marca escrita. Convertir el EPS necesita ghostscript, que no está instalado.",
});
