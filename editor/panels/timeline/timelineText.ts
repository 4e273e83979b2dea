import type { LoopMismatch } from "../../render";
import { formatLoopTime } from "../format";

export const LOOP_CHOICES: readonly number[] = Object.freeze([1, 2, 3, 4, 6]);

/** The warning over animations whose cycle does not fit the loop. */
export function loopMismatchText(mismatches: readonly LoopMismatch[], loopMs: number): string {
  const who =
    mismatches.length === 1
      ? `«${mismatches[0].nombre}» no cierra el bucle: `
      : `${mismatches.length} animaciones no cierran el bucle: `;
  return (
    `${who}su ciclo no cabe un número entero de veces en ${formatLoopTime(loopMs)}, así que el ` +
    "último fotograma no coincide con el primero y el GIF da un tirón al reiniciar. Se ajusta en " +
    "la sección «Animación» del inspector."
  );
}
