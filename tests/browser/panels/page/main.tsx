// The editor's panels around a real session controller over the fake bridge, laid out by the
// program's stylesheet. The test drives them and reads the session through `window`.
import "../../../../editor/main.css";
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { groupOp } from "../../../../editor/canvas";
import { findElement } from "../../../../editor/model";
import {
  BackgroundEditor,
  ElementInspector,
  FormatsBar,
  Sidebar,
  Timeline,
} from "../../../../editor/panels";
import { createPlatform } from "../../../../editor/platform";
import { FakeBridge } from "../../../../editor/platform/testing";
import type { PlatformHost } from "../../../../editor/project";
import { APP_VERSION, DesktopHost } from "../../../../editor/project";
import type { PlaybackClock } from "../../../../editor/render";
import { usePlaybackClock } from "../../../../editor/render";
import type { ExportRequest, SessionApi } from "../../../../editor/shell";
import { ConfirmProvider, useSessionController } from "../../../../editor/shell";
import { SESSION_HELPERS } from "../../../../editor/shell/screens/wiring";

declare global {
  interface Window {
    __fake: FakeBridge;
    __session: SessionApi;
    __clock: PlaybackClock;
    __askTextFocus: () => void;
    __group: (ids: readonly string[]) => Promise<void>;
  }
}

const fake = new FakeBridge();
await fake.prepare();
window.__fake = fake;
// Links opened "outside" go through the same fake host.
window.__VANTILE_IPC__ = fake;

// Time runs at a tenth of its speed for the session: on a loaded machine a pause between two
// keys can pass the history's merge window, and the test is about what the fields submit.
const started = Date.now();
const slowNow = () => new Date(started + (Date.now() - started) / 10);

const options = () => ({
  now: slowNow,
  host: new DesktopHost({
    platform: createPlatform(fake),
  }) as unknown as PlatformHost<ExportRequest>,
  appVersion: APP_VERSION,
  ...SESSION_HELPERS,
});

// With "?lento" the inspector's edits take a while to come back, as on a busy machine: a field
// that shows only the document's value then loses the keys typed in the meantime.
const slow = new URLSearchParams(location.search).has("lento");
const later = (ms: number) => new Promise((done) => setTimeout(done, ms));

function Page() {
  const session = useSessionController(options);
  const clock = usePlaybackClock(session.project?.loopDurationMs ?? 2000);
  const [zoom, setZoom] = useState(1);
  const [focusText, setFocusText] = useState(0);
  window.__session = session;
  window.__clock = clock;
  window.__askTextFocus = () => setFocusText((n) => n + 1);
  const { project, activeArtboard: artboard } = session;
  window.__group = async (ids) => {
    const made = project && groupOp(project, ids);
    if (made) await session.edit(made.op);
  };
  if (!project || !artboard) {
    return (
      <button type="button" onClick={() => void session.create()}>
        Empezar
      </button>
    );
  }
  const element = session.selected ? findElement(project, session.selected) : undefined;
  return (
    <div className="workspace">
      <aside className="sidebar">
        <Sidebar session={session} project={project} artboard={artboard} onImportar={() => {}} />
      </aside>
      <main className="boards">
        <FormatsBar
          project={project}
          activo={artboard.id}
          busy={session.busy}
          onSelect={session.setActiveArtboard}
          onAdd={session.addArtboard}
          onRemove={session.removeArtboard}
          onUpdate={session.updateArtboard}
          onSetPrimary={session.setPrimaryArtboard}
          zoom={zoom}
          onZoom={setZoom}
        />
        <Timeline
          project={project}
          artboard={artboard}
          cabezal={clock}
          onLoopDuration={session.setLoopDuration}
        />
      </main>
      <aside className="panel-derecho">
        {element ? (
          <ElementInspector
            project={project}
            artboard={artboard}
            element={element}
            edit={slow ? (op, key) => later(40).then(() => session.edit(op, key)) : session.edit}
            focusText={focusText}
          />
        ) : (
          <BackgroundEditor
            project={project}
            artboard={artboard}
            onUpdate={session.updateArtboard}
            onSubirImagen={() => void session.addBackgroundImage(artboard.id)}
          />
        )}
      </aside>
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <ConfirmProvider>
    <Page />
  </ConfirmProvider>,
);
