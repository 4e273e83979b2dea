import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { useEditorShortcuts } from "../../canvas";
import {
  aspectOf,
  DEFAULT_LOOP_MS,
  primaryArtboard,
  type AspectPreset,
  type Id,
  type Project,
} from "../../model";
import { BusyBar } from "../../panels";
import { desktopPlatform, HOST_EVENTS, type DragDropPayload, type Unlisten } from "../../platform";
import { usePlaybackClock } from "../../render";
import { loadSkia } from "../../skia";
import { useToast } from "../kit";
import { useSessionController, type SearchResult, type SessionApi } from "../session";
import { readTourSeen, recordTourSeen, TourDialog, useUpdater } from "../updates";
import { AboutDialog } from "./AboutDialog";
import { OpenDialog } from "./OpenDialog";
import { SaveDestinationDialog } from "./SaveDestinationDialog";
import { ShortcutsSheet } from "./ShortcutsSheet";
import type * as EditorChunk from "./editorChunk";
import { DriveBannerSlot } from "./slots";
import { desktopSessionOptions } from "./startup";
import { TopBar } from "./TopBar";
import { WelcomeScreen } from "./WelcomeScreen";
import { isTypingTarget, keyAction, planDrop } from "./windowInput";
import { closeWindow } from "./closeWindow";

export type Screen = { kind: "welcome" } | { kind: "editor" };

// The editor comes in a second chunk, so that the first script holds only the welcome screen.
type EditorParts = typeof EditorChunk;
let editorChunk: Promise<EditorParts> | null = null;
const loadEditor = () => (editorChunk ??= import("./editorChunk"));

/** The longest the background loads wait for the welcome screen to show its list. */
const BACKGROUND_LOAD_FALLBACK_MS = 4000;
/**
 * The longest they then wait for the frames that show it: frames were seen to come seconds apart
 * on a busy machine, with the list long painted, and the loads then started only at the click on
 * a search result. Under a software GL the list's frame often takes 250 ms or more to come, and
 * loads begun before it held it back by as much again.
 */
const FRAME_WAIT_MS = 400;

/**
 * The editor's chunk, fetched once the welcome screen shows its list (`welcomeShown`) and that
 * frame is painted, or at once when a project needs it; null until it is in. A failed fetch is
 * thrown once a project needs the editor. With the chunk and the graphics runtime in, the live
 * canvas is warmed up while no project is open, and held while one is being opened.
 */
function useEditorParts(needed: boolean, welcomeShown: boolean, busy: boolean): EditorParts | null {
  const [parts, setParts] = useState<EditorParts | null>(null);
  const [failure, setFailure] = useState<{ error: unknown } | null>(null);
  const [due, setDue] = useState(false);
  const [started, setStarted] = useState(false);
  if (!started && (needed || welcomeShown || due)) setStarted(true);
  const projectOpen = useRef(needed);
  const working = useRef(busy);
  useLayoutEffect(() => {
    projectOpen.current = needed;
    working.current = busy;
  });
  // A welcome screen whose list never comes does not keep the editor away for good.
  useEffect(() => {
    if (started) return;
    const timer = setTimeout(() => setDue(true), BACKGROUND_LOAD_FALLBACK_MS);
    return () => clearTimeout(timer);
  }, [started]);
  useEffect(() => {
    if (!started) return;
    let live = true;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let begun = false;
    const load = () => {
      const editor = loadEditor();
      editor.then(
        (loaded) => live && setParts(loaded),
        (error: unknown) => live && setFailure({ error }),
      );
      // The graphics runtime (Skia, the faces, the emoji face, the raster icons) loads behind
      // the welcome screen, so the first card does not wait for it. A failure is kept by the
      // runtime and shown where a canvas needs it.
      const runtime = loadSkia();
      Promise.all([editor, runtime]).then(
        ([loaded]) =>
          void loaded.warmUpCanvas(
            () => !projectOpen.current,
            () => working.current,
          ),
        () => undefined,
      );
    };
    // Once the frame that shows the list has been painted (a second frame has begun, or the
    // frames are late): the loads take the main thread in turns, and the welcome screen must not
    // wait for them.
    const begin = () => {
      if (begun) return;
      begun = true;
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      timer = setTimeout(load, 0);
    };
    frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(begin);
    });
    timer = setTimeout(begin, FRAME_WAIT_MS);
    return () => {
      live = false;
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [started]);
  if (needed && failure) throw failure.error;
  return parts;
}

type DialogName = "atajos" | "importar" | "exportar" | "abrir" | "acerca" | "destino";

const NO_DIALOGS: Readonly<Record<DialogName, boolean>> = Object.freeze({
  atajos: false,
  importar: false,
  exportar: false,
  abrir: false,
  acerca: false,
  destino: false,
});

/** The root screen: the session, the screen shown, the dialogs and the window's own events. */
export function App(): ReactNode {
  const session = useSessionController(desktopSessionOptions);
  const updater = useUpdater();
  const toast = useToast();
  const [zoom, setZoom] = useState(1);
  const [dialogs, setDialogs] = useState(NO_DIALOGS);
  const [tour, setTour] = useState(false);
  const [focusText, setFocusText] = useState(0);
  const project = session.project;
  const artboard = session.activeArtboard;
  const clock = usePlaybackClock(project?.loopDurationMs ?? DEFAULT_LOOP_MS);

  const open = (name: DialogName) => setDialogs((d) => ({ ...d, [name]: true }));
  const close = (name: DialogName) => setDialogs((d) => ({ ...d, [name]: false }));

  // Any change of the project value picks the screen; the back button only shows the welcome
  // of the project it was pressed on. Derived while rendering: an edit renders the root once.
  const [leftFrom, setLeftFrom] = useState<Project | null>(null);
  const screen: Screen = { kind: project !== null && project !== leftFrom ? "editor" : "welcome" };

  // The window listeners are registered once and act on the latest state through these.
  const latest = useRef({ session, zoom });
  latest.current = { session, zoom };

  useEffect(() => {
    const platform = desktopPlatform();
    const unlisten: Array<Promise<Unlisten | null>> = [];
    let live = true;
    const keep = (p: Promise<Unlisten>) => unlisten.push(p.catch(() => null));

    void readTourSeen().then((seen) => {
      if (live && !seen) setTour(true);
    });

    keep(
      platform.events.listen(HOST_EVENTS.closeRequested, () => {
        void closeWindow(latest.current.session, () => platform.shell.destroyMainWindow());
      }),
    );

    const takePending = () => {
      platform.commands.takePendingOpen().then(
        (path) => {
          if (live && path) void latest.current.session.openLocalFile(path);
        },
        () => {},
      );
    };
    takePending();
    keep(platform.events.listen(HOST_EVENTS.projectOpenRequested, takePending));

    keep(
      platform.events.listen<DragDropPayload>(HOST_EVENTS.dragDrop, (payload) => {
        if (payload?.type === "drop") onDrop(latest.current.session, payload);
      }),
    );

    const onKey = (event: KeyboardEvent) => {
      if (isTypingTarget(event.target)) return;
      const action = keyAction(event, latest.current.zoom);
      if (action.kind === "toggleShortcuts") {
        setDialogs((d) => ({ ...d, atajos: !d.atajos }));
      } else if (action.kind === "zoom") {
        event.preventDefault();
        setZoom(action.value);
      }
    };
    window.addEventListener("keydown", onKey);

    return () => {
      live = false;
      window.removeEventListener("keydown", onKey);
      for (const p of unlisten) void p.then((stop) => stop?.().catch(() => {}));
    };
  }, []);

  const save = async () => {
    const s = latest.current.session;
    if (!s.project) return;
    if (s.project.storage.kind === "unsaved" && !s.drive.signedIn) {
      open("destino");
      return;
    }
    if (await s.saveVersion()) toast("Punto de guardado marcado");
  };

  const saveAs = () => void latest.current.session.saveAs();

  const [welcomeShown, setWelcomeShown] = useState(false);
  const onWelcomeShown = useCallback(() => setWelcomeShown(true), []);
  const editor = useEditorParts(project !== null, welcomeShown, session.busy);
  // The top bar and the workspace change together, once the editor's chunk is in.
  const editing = screen.kind === "editor" && project !== null && editor !== null;

  useEditorShortcuts(
    {
      project: editing ? project : null,
      artboard,
      selection: session.selection,
      select: session.select,
      onSelection: session.setSelection,
      edit: session.edit,
      undo: session.undo,
      redo: session.redo,
      save,
      saveAs,
      togglePlay: clock.toggle,
    },
    editor?.handleEditingKey ?? null,
  );

  const onEditText = (id: Id) => {
    session.select(id);
    setFocusText((n) => n + 1);
  };

  const onSoltar = (data: DataTransfer, point: { x: number; y: number }) => {
    if (!project || !editor) return;
    const made = editor.galleryDropOp(project, data, point);
    if (!made) return;
    void session.edit(made.op).then(() => latest.current.session.select(made.id));
  };

  const nombre = editing ? (project.name ?? "Sin título") : null;

  // The top bar draws again only when what it shows changes, so it is handed the same handlers
  // at every render; they act on the latest state.
  const now = useRef({ save, saveAs, open });
  now.current = { save, saveAs, open };
  const bar = useMemo(
    () => ({
      volver: () => setLeftFrom(latest.current.session.project),
      exportar: () => now.current.open("exportar"),
      abrir: () => now.current.open("abrir"),
      guardar: () => void now.current.save(),
      guardarComo: () => now.current.saveAs(),
    }),
    [],
  );

  return (
    <main className="app">
      <header>
        <TopBar
          session={session}
          nombre={nombre}
          onVolver={editing ? bar.volver : undefined}
          onExportar={editing ? bar.exportar : undefined}
          onAbrir={bar.abrir}
          onGuardar={bar.guardar}
          onGuardarComo={bar.guardarComo}
        />
        {editing && nombre !== null && (
          <DriveBannerSlot drive={session.drive} nombre={nombre} busy={session.busy} />
        )}
        {session.error && (
          <div className="md-banner error" role="alert">
            <span className="md-mensaje">
              <strong>{session.error.headline}</strong> {session.error.detail}
            </span>
          </div>
        )}
      </header>
      <BusyBar visible={session.busy} />
      {dialogs.atajos && <ShortcutsSheet onClose={() => close("atajos")} />}
      {dialogs.acerca && <AboutDialog onClose={() => close("acerca")} actualizacion={updater} />}
      {tour && !project && (
        <TourDialog
          onClose={() => {
            setTour(false);
            void recordTourSeen().catch(() => {});
          }}
        />
      )}
      {dialogs.abrir && <OpenDialog session={session} onClose={() => close("abrir")} />}
      {dialogs.destino && (
        <SaveDestinationDialog
          hayCuenta={session.drive.signedIn}
          driveDisponible={session.drive.available}
          busy={session.busy}
          onClose={() => close("destino")}
          onDrive={() => {
            close("destino");
            void saveThenMark(session, () => session.saveToDrive(), toast, "Guardado en Drive");
          }}
          onLocal={() => {
            close("destino");
            void saveThenMark(session, () => session.saveAs(), toast, "Guardado en este equipo");
          }}
        />
      )}
      {dialogs.exportar && project && editor && (
        <editor.ExportDialogSlot
          project={project}
          busy={session.busy}
          exportArtboard={session.exportArtboard}
          onClose={() => close("exportar")}
        />
      )}
      {dialogs.importar && project && editor && (
        <editor.ImportCoverDialogSlot
          busy={session.busy}
          onElegir={(result: SearchResult, templateId: string) => {
            close("importar");
            void session.importFromSearch(result, templateId);
          }}
          onClose={() => close("importar")}
        />
      )}
      {editing && artboard ? (
        <editor.EditorScreen
          session={session}
          project={project}
          artboard={artboard}
          zoom={zoom}
          onZoom={setZoom}
          clock={clock}
          focusText={focusText}
          onEditText={onEditText}
          onSoltar={onSoltar}
          onImportar={() => open("importar")}
        />
      ) : (
        <div className="hoja">
          <WelcomeScreen
            session={session}
            onImport={(result: SearchResult, templateId: string, preset: AspectPreset) =>
              void session.importFromSearch(result, templateId, preset)
            }
            onAbrir={() => open("abrir")}
            onAcercaDe={() => open("acerca")}
            actualizacion={updater}
            onShown={onWelcomeShown}
          />
        </div>
      )}
    </main>
  );
}

/** After a destination is chosen: save there, then mark a save point and say where it went. */
async function saveThenMark(
  session: SessionApi,
  saveTo: () => Promise<boolean>,
  toast: (texto: string) => void,
  done: string,
): Promise<void> {
  if (!(await saveTo())) return;
  if (await session.saveVersion()) toast(done);
}

/** A drop on the window: a project file opens; images join the open project. */
function onDrop(session: SessionApi, payload: DragDropPayload): void {
  const project = session.project;
  const canvas = document.querySelector(".lienzo canvas")?.getBoundingClientRect() ?? null;
  const plan = planDrop({
    paths: payload.paths ?? [],
    position: payload.position ?? null,
    devicePixelRatio: window.devicePixelRatio,
    projectOpen: project !== null,
    canvas,
    primaryAspect: project ? primaryAspect(project) : 1,
  });
  if (plan.kind === "open") void session.openLocalFile(plan.path);
  if (plan.kind === "images") {
    // Each image is its own action; they overlap and the session takes them one at a time.
    for (const item of plan.items) void session.addImageAt(item.path, item.point);
  }
}

function primaryAspect(project: NonNullable<SessionApi["project"]>): number {
  const primary = primaryArtboard(project);
  return aspectOf(primary.ratio, primary.orientation);
}
