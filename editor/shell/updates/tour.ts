// The first-run tour's flag in "ajustes.json".
import { desktopPlatform, type KeyValueStores } from "../../platform";

export const SETTINGS_FILE = "ajustes.json";
export const TOUR_SEEN_KEY = "recorridoVisto";

export interface TourCard {
  titulo: string;
  texto: string;
}

export const TOUR_CARDS: readonly TourCard[] = Object.freeze([
  {
    titulo: "No hay botón de guardar",
    texto:
      "Cada cambio se escribe en cuanto lo haces. «Guardar» marca un punto al que volver, como un marcador; no es lo que salva tu trabajo.",
  },
  {
    titulo: "Un proyecto, varios formatos",
    texto:
      "Compón una vez y añade el 9:16 o el banner cuando los necesites. La composición se readapta sola, y si mueves algo dentro de un formato ese ajuste se queda solo ahí.",
  },
  {
    titulo: "Lo que ves es lo que sale",
    texto:
      "El lienzo lo pinta el mismo motor que exporta, en el ordenador y en el móvil. Nada de lo que se dibuja encima —selección, tiradores, guías— acaba dentro del archivo.",
  },
]);

/** True once the tour was seen; a store that cannot be read counts as seen. */
export async function readTourSeen(
  stores: KeyValueStores = desktopPlatform().stores,
): Promise<boolean> {
  try {
    const file = await stores.open(SETTINGS_FILE, { autoSave: true });
    return (await file.get(TOUR_SEEN_KEY)) === true;
  } catch {
    return true;
  }
}

/** Records the tour as seen; a failure is ignored and the tour shows at the next start. */
export async function recordTourSeen(
  stores: KeyValueStores = desktopPlatform().stores,
): Promise<void> {
  try {
    const file = await stores.open(SETTINGS_FILE, { autoSave: true });
    await file.set(TOUR_SEEN_KEY, true);
  } catch {
    // Never shown.
  }
}
