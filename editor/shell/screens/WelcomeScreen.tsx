import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { ASPECT_PRESETS, DEFAULT_PRESET_ID, type AspectPreset } from "../../model";
import type { InventoryEntry, RecentEntry } from "../../project";
import { APP_VERSION } from "../../project";
import { RatioPicker } from "../kit";
import type { SearchResult, SessionApi } from "../session";
import type { UpdaterApi } from "../updates";
import { RecentsList } from "./RecentsList";
import { DriveCard, ReleaseSearchSlot } from "./slots";
import { UpdateBanner } from "./UpdateBanner";
import { useInventory } from "./useInventory";
import { withOpenName } from "./openName";

export const DEFAULT_PRESET: AspectPreset =
  ASPECT_PRESETS.find((p) => p.id === DEFAULT_PRESET_ID) ?? ASPECT_PRESETS[0];

const NO_RECENTS: readonly RecentEntry[] = Object.freeze([]);

/**
 * A number that changes whenever the recents change, except with their first load: the
 * inventory asked before it has already read the same stored list.
 */
function useRecentsRound(recents: readonly RecentEntry[], loaded: boolean): number {
  const [seen, setSeen] = useState({ recents, loaded, round: 0 });
  if (seen.recents !== recents || seen.loaded !== loaded) {
    const firstLoad = loaded && !seen.loaded;
    const round = seen.recents !== recents && !firstLoad ? seen.round + 1 : seen.round;
    setSeen({ recents, loaded, round });
    return round;
  }
  return seen.round;
}

export interface WelcomeScreenProps {
  session: SessionApi;
  onImport: (result: SearchResult, templateId: string, preset: AspectPreset) => void;
  onAbrir: () => void;
  onAcercaDe: () => void;
  actualizacion: UpdaterApi;
  /** Once the recent list is shown with its copies (or without, when they failed). */
  onShown?: () => void;
}

export function WelcomeScreen({
  session,
  onImport,
  onAbrir,
  onAcercaDe,
  actualizacion,
  onShown,
}: WelcomeScreenProps): ReactNode {
  const [preset, setPreset] = useState<AspectPreset>(DEFAULT_PRESET);
  // Asked at once, beside the recents (it reads the stored list itself), and again whenever the
  // recents change after that; the rows wait for it, so they come with their copies in one render.
  const inventoryRound = useRecentsRound(session.recents, session.recentsLoaded);
  const [inventory] = useInventory(session.loadInventory, inventoryRound);
  const shown = session.recentsLoaded && inventory.kind !== "loading";
  useEffect(() => {
    if (shown) onShown?.();
  }, [shown, onShown]);
  const byId = useMemo(() => {
    const map = new Map<string, InventoryEntry>();
    if (inventory.kind === "ready") for (const e of inventory.entries) map.set(e.projectId, e);
    return map;
  }, [inventory]);
  // Stable for the memoised list: the session's actions are bound once.
  const { openRecent, forgetRecent } = session;
  const onOpen = useCallback((entry: RecentEntry) => void openRecent(entry), [openRecent]);
  const onForget = useCallback(
    (projectId: string) => void forgetRecent(projectId).catch(() => {}),
    [forgetRecent],
  );
  const recents = useMemo(
    () => (shown ? withOpenName(session.recents, session.project) : NO_RECENTS),
    [shown, session.recents, session.project],
  );
  return (
    <div className="bienvenida">
      <UpdateBanner
        estado={actualizacion.estado}
        onInstalar={actualizacion.instalar}
        onReiniciar={actualizacion.reiniciar}
      />
      <header>
        <h1>Material para tu lanzamiento</h1>
        <p>
          Busca tu canción y Vantile compone la tarjeta con la portada, los colores y las
          plataformas. Después lo mueves todo a mano.
        </p>
      </header>
      <section className="empezar">
        <div className="camino">
          <ReleaseSearchSlot
            busy={session.busy}
            onElegir={(result, templateId) => onImport(result, templateId, preset)}
          />
          <RatioPicker valor={preset} onChange={setPreset} />
        </div>
        <div className="o">
          <span>o</span>
        </div>
        <div className="acciones">
          <button
            type="button"
            className="md-button md-state tonal"
            disabled={session.busy}
            onClick={() => void session.create(preset)}
          >
            Empezar en blanco
          </button>
          <button
            type="button"
            className="md-button md-state outlined"
            disabled={session.busy}
            onClick={onAbrir}
          >
            Abrir un proyecto…
          </button>
        </div>
      </section>
      <section className="continuar">
        <RecentsList
          recents={recents}
          cargando={!shown}
          inventario={byId}
          busy={session.busy}
          onOpen={onOpen}
          onForget={onForget}
          readThumbnail={session.readThumbnail}
        />
        <DriveCard drive={session.drive} busy={session.busy} />
      </section>
      <footer className="pie">
        <span>Vantile {APP_VERSION}</span>
        <button type="button" className="md-button md-state text" onClick={onAcercaDe}>
          Créditos y licencias
        </button>
      </footer>
    </div>
  );
}
