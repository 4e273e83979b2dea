// The release search, the cover import dialog and the templates panel over the real session
// controller and desktop host, with the fake bridge standing in for the native side: it answers
// as the two catalogues and serves one cover.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { layoutArtboardElements, primaryArtboard } from "../../../model";
import { createPlatform } from "../../../platform";
import { FakeBridge, type FakeHttpRequest } from "../../../platform/testing";
import { DesktopHost } from "../../../project";
import { SESSION_HELPERS } from "../../../shell/screens/wiring";
import { useSessionController } from "../../../shell/session";
import { ImportCoverDialog, ReleaseSearch, TemplatesPanel } from "../../index";

// 10 × 10: seven rows of red over three of dark blue.
const COVER_PNG = Uint8Array.from(
  atob(
    "iVBORw0KGgoAAAANSUhEUgAAAAoAAAAKCAIAAAACUFjqAAAAGElEQVR4nGM4ISeHBzEMXWkuERs8iDJpAA0OUaV/SRFKAAAAAElFTkSuQmCC",
  ),
  (c) => c.charCodeAt(0),
);

const ITUNES = {
  results: [
    {
      wrapperType: "track",
      trackId: 11,
      trackName: "Mónaco",
      collectionName: "nadie sabe",
      artistName: "Bad Bunny",
      artworkUrl100: "https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb.jpg",
      trackViewUrl: "https://music.apple.com/es/album/monaco/10?i=11",
    },
    {
      wrapperType: "track",
      trackId: 12,
      trackName: "Baile Inolvidable",
      artistName: "Bad Bunny",
    },
  ],
};

const DEEZER = {
  data: [
    {
      id: 21,
      title: "MONACO",
      artist: { name: "Bad Bunny" },
      album: { cover_xl: "https://e-cdns-images.dzcdn.net/images/cover/ff/1000x1000-0.jpg" },
    },
    { id: 23, title: "Where She Goes", artist: { name: "Bad Bunny" } },
  ],
};

/** Answers held back until the test lets them go, by kind. */
const held: Record<"covers" | "searches", { gate: Promise<void> | null; open: () => void }> = {
  covers: { gate: null, open: () => undefined },
  searches: { gate: null, open: () => undefined },
};

/** Page times of the last edit of any field and of each catalogue request's arrival. */
const timings = { lastInput: -1, searches: [] as number[] };
document.addEventListener("input", () => (timings.lastInput = performance.now()), true);

async function answer(req: FakeHttpRequest) {
  const url = new URL(req.url);
  if (url.pathname === "/search") timings.searches.push(performance.now());
  const json = (value: unknown) => ({ status: 200, body: JSON.stringify(value) });
  await held[url.pathname === "/search" ? "searches" : "covers"].gate;
  if (url.hostname === "itunes.apple.com") return json(ITUNES);
  if (url.hostname === "api.deezer.com") {
    return url.searchParams.get("q")!.includes("cuota")
      ? json({ error: { type: "Exception", message: "Quota limit exceeded", code: 4 } })
      : json(DEEZER);
  }
  return { status: 200, body: COVER_PNG };
}

const bridge = await new FakeBridge({ http: answer }).prepare();
window.__VANTILE_IPC__ = bridge;
const host = new DesktopHost({ platform: createPlatform(bridge) });

declare global {
  interface Window {
    vt: {
      requests(): string[];
      timings(): { lastInput: number; searches: number[] };
      hold(kind: "covers" | "searches"): void;
      release(kind: "covers" | "searches"): void;
      doc(): unknown;
    };
  }
}

let current: ReturnType<typeof useSessionController> | null = null;

window.vt = {
  timings: () => ({ lastInput: timings.lastInput, searches: [...timings.searches] }),
  requests: () =>
    bridge.callsTo("plugin:http|fetch").map((c) => (c.args.clientConfig as { url: string }).url),
  hold(kind) {
    held[kind].gate = new Promise((resolve) => (held[kind].open = resolve));
  },
  release(kind) {
    held[kind].open();
    held[kind].gate = null;
  },
  doc() {
    const project = current?.project;
    if (!project) return null;
    const visible = layoutArtboardElements(project, primaryArtboard(project)!);
    return {
      name: project.name,
      templateId: project.templateId,
      release: project.release?.title ?? null,
      background: primaryArtboard(project)!.background.type,
      elements: project.elements.map((e, i) => ({
        name: e.name,
        slot: e.slot,
        visible: visible[i]!.visible,
        text: e.type === "text" ? e.text : null,
      })),
    };
  },
};

function Harness() {
  const api = useSessionController(() => ({ host, appVersion: "0.1.3", ...SESSION_HELPERS }));
  current = api;
  const [importing, setImporting] = useState(false);
  const project = api.project;
  return (
    <main>
      <section id="inicio">
        <ReleaseSearch busy={api.busy} onImport={(r, t) => void api.importFromSearch(r, t)} />
      </section>
      <section id="lateral">
        <TemplatesPanel
          actual={project?.templateId ?? null}
          hayCancion={project?.release != null}
          busy={api.busy}
          onPick={(id) => void api.applyTemplate(id)}
        />
        <button type="button" id="importar" onClick={() => setImporting(true)}>
          Importar portada…
        </button>
        <button type="button" id="deshacer" onClick={() => void api.undo()}>
          Deshacer
        </button>
      </section>
      {importing && (
        <ImportCoverDialog
          busy={api.busy}
          onClose={() => setImporting(false)}
          onImport={(r, t) => void api.importFromSearch(r, t)}
        />
      )}
      <output id="estado">
        {api.busy ? "ocupado" : api.error ? `${api.error.headline}: ${api.error.detail}` : "listo"}
      </output>
    </main>
  );
}

createRoot(document.getElementById("raiz")!).render(<Harness />);
