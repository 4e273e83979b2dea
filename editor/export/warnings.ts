import type { ExportPlan } from "./plan";

export interface ExportWarning {
  severity: "bloqueo" | "aviso";
  message: string;
}

/** Animated exports with a longer long side than this are blocked. */
export const ANIMATED_BLOCK_SIDE = 1440;
/** Animated exports with a longer long side than this are warned about. */
export const ANIMATED_WARN_SIDE = 1080;
/**
 * The frames of an animation are all held in memory before encoding; beyond this the export is
 * refused before anything is painted, whatever the size. Every loop the timeline offers (up to
 * 6 s at 25 fps and 1440 px) stays below it; a long loop from a file does not.
 */
export const MAX_ANIMATION_RAW_BYTES = 1536 * 1024 * 1024;

const MB = 1024 * 1024;

export function exportWarnings(plan: ExportPlan): ExportWarning[] {
  const warnings: ExportWarning[] = [];
  const longSide = Math.max(plan.width, plan.height);
  const animated = plan.frameCount > 1;
  const size = `${plan.width}×${plan.height}`;
  const mb = Math.round(plan.rawBytes / MB);
  if (animated && longSide > ANIMATED_BLOCK_SIDE) {
    warnings.push({
      severity: "bloqueo",
      message:
        `Un animado de ${size} necesita ${mb} MB en crudo para sus ${plan.frameCount} fotogramas ` +
        `y se queda sin memoria en el móvil. Baja el lado mayor a ${ANIMATED_BLOCK_SIDE} px o menos.`,
    });
  } else {
    if (animated && plan.rawBytes > MAX_ANIMATION_RAW_BYTES) {
      warnings.push({
        severity: "bloqueo",
        message:
          `Un animado de ${size} con ${plan.frameCount} fotogramas necesita ${mb} MB en crudo, ` +
          `más de los ${MAX_ANIMATION_RAW_BYTES / MB} MB que caben en memoria. ` +
          "Acorta el bucle, baja los fps o el lado mayor.",
      });
    }
    if (animated && longSide > ANIMATED_WARN_SIDE) {
      warnings.push({
        severity: "aviso",
        message:
          "Por encima de 1080 px el animado pesa mucho más y las redes lo recomprimen igual. " +
          `${size} puede tardar en subir.`,
      });
    }
  }
  if (plan.format.id === "gif") {
    warnings.push({
      severity: "aviso",
      message:
        "El GIF solo admite 256 colores y transparencia de todo o nada: los degradados se van a " +
        "ver a bandas y los bordes suaves y las sombras quedarán dentados.",
    });
    const delay = 100 / plan.fps;
    if (Math.abs(delay - Math.round(delay)) > 1e-9) {
      warnings.push({
        severity: "aviso",
        message:
          `A ${plan.fps} fps el retardo del GIF no cae en centésimas exactas y los reproductores ` +
          "lo redondean, así que el bucle se desincroniza. Usa 10, 20 o 25 fps.",
      });
    }
  }
  if (!plan.format.supportsAlpha && !plan.format.supportsAnimation) {
    warnings.push({
      severity: "aviso",
      message:
        `${plan.format.label} no guarda transparencia: si el fondo del artboard es transparente ` +
        "saldrá relleno de negro. Exporta en PNG si lo necesitas recortado.",
    });
  }
  return warnings;
}
