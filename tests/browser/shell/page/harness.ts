// The real interface over the in-memory host: the test sets `window.__VANTILE_TEST__` before
// the page loads, the harness fills the fake host's disk from it, then starts the program.
// The program's stylesheet is part of this entry, so the benchmark's reference loads it too.
import "../../../../editor/main.css";
import {
  createBadgesElement,
  createShapeElement,
  createTextElement,
} from "../../../../editor/canvas";
import { ProjectSession } from "../../../../editor/history";
import {
  buildElementIndex,
  createProject,
  type AspectRatio,
  type Element,
  type Orientation,
} from "../../../../editor/model";
import { createPlatform } from "../../../../editor/platform";
import { FakeBridge, type FakeUpdate } from "../../../../editor/platform/testing";
import {
  APP_VERSION,
  DesktopHost,
  packProject,
  type RecentEntry,
} from "../../../../editor/project";

export interface SeedProject {
  name: string;
  ratio?: AspectRatio;
  orientation?: Orientation;
  /** Also packed into a project file at this path. */
  file?: string;
  /** Listed among the recents. */
  recent?: RecentEntry["location"];
  /** Stores a 1 × 1 thumbnail. */
  thumbnail?: boolean;
  /** The workspace folder is removed after packing (only the file or the recent is left). */
  noWorkspace?: boolean;
  /** A card to edit: a pulsing text (so the timeline shows), a shape and the badges. */
  card?: boolean;
}

function cardElements(): Element[] {
  const title = createTextElement("Ya disponible", {
    box: { x: 0.1, y: 0.1, width: 0.8, height: 0.15 },
  });
  return [
    createShapeElement("rect", { box: { x: 0.1, y: 0.35, width: 0.5, height: 0.3 } }),
    {
      ...title,
      animation: { kind: "pulse", durationMs: 2000, phase: 0, easing: "sine", intensity: 0.5 },
    },
    createBadgesElement(),
  ];
}

export interface HarnessSetup {
  projects?: SeedProject[];
  /** How many plain workspace projects to add besides `projects`, each among the recents. */
  bulk?: number;
  /** Only paint the page with the stylesheet: the start-up benchmark's reference. */
  reference?: boolean;
  /** Mount only the last-resort screen around a part that fails while drawing. */
  rescue?: string;
  tourSeen?: boolean;
  /** A newer version the updater finds. */
  update?: FakeUpdate;
  pendingOpen?: string;
}

declare global {
  interface Window {
    __VANTILE_TEST__?: HarnessSetup;
    __fake: FakeBridge;
    /** Project ids of the seeded projects, in order. */
    __seeded: string[];
    __started: number;
    /** When the harness began to fill the fake disk. */
    __seedStart: number;
    /** When the welcome screen showed its filled project list, or the reference its frame. */
    __ready?: number;
    /** When the filled project list came into the page, before its frame. */
    __listed?: number;
  }
}

// One opaque pixel.
const TINY_PNG = Uint8Array.from(
  atob(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==",
  ),
  (c) => c.charCodeAt(0),
);

async function seed(fake: FakeBridge, setup: HarnessSetup): Promise<void> {
  const platform = createPlatform(fake);
  const host = new DesktopHost({ platform });
  const recents: RecentEntry[] = [];
  const list: SeedProject[] = [...(setup.projects ?? [])];
  for (let i = 0; i < (setup.bulk ?? 0); i++) {
    list.push({ name: `Proyecto ${i + 1}`, recent: { kind: "workspace" } });
  }
  window.__seeded = [];
  let minute = 0;
  for (const p of list) {
    minute += 1;
    const now = new Date(Date.UTC(2026, 11, 16, 9, minute)).toISOString();
    const elements = p.card ? cardElements() : [];
    const project = {
      ...createProject({ ratio: p.ratio, orientation: p.orientation, now }),
      name: p.name,
      ...(p.card && { elements, elementIndex: buildElementIndex(elements) }),
    };
    const store = await host.storeFor(project.id);
    const session = await ProjectSession.start(project, {
      store,
      appVersion: APP_VERSION,
      packProject,
    });
    window.__seeded.push(project.id);
    if (p.thumbnail) await session.setThumbnail(TINY_PNG);
    if (p.file) {
      const folder = p.file.slice(0, p.file.lastIndexOf("/"));
      await fake.files.mkdir(folder, true);
      await fake.files.write(p.file, await session.pack(), false);
    }
    if (p.noWorkspace) await host.deleteWorkspace(project.id);
    if (p.recent) {
      recents.push({ projectId: project.id, name: p.name, openedAt: now, location: p.recent });
    }
  }
  // Newest first, as the program keeps them.
  await host.recents.save(recents.reverse());
  const settings = await platform.stores.open("ajustes.json", { autoSave: true });
  if (setup.tourSeen !== false) await settings.set("recorridoVisto", true);
  await settings.save();
  if (setup.pendingOpen) fake.pendingOpen = setup.pendingOpen;
  if (setup.update) fake.update = setup.update;
}

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** Marks the moment the recent list shows `count` rows with their copy badges, painted. */
function watchWelcome(count: number): void {
  const check = () => {
    const rows = document.querySelectorAll(".recientes li");
    if (rows.length < count || !document.querySelector(".recientes .donde")) return false;
    window.__listed ??= performance.now();
    void frame().then(() => {
      window.__ready ??= performance.now();
    });
    return true;
  };
  const observer = new MutationObserver(() => {
    if (check()) observer.disconnect();
  });
  observer.observe(document.body, { childList: true, subtree: true });
}

const setup = window.__VANTILE_TEST__ ?? {};
if (setup.rescue !== undefined) {
  const { mountFailing } = await import("./failing");
  mountFailing(setup.rescue);
} else if (setup.reference) {
  await frame();
  await frame();
  window.__ready = performance.now();
} else {
  const fake = new FakeBridge();
  window.__fake = fake;
  window.__seedStart = performance.now();
  await fake.prepare();
  await seed(fake, setup);
  window.__VANTILE_IPC__ = fake;
  window.__started = performance.now();
  if (setup.bulk) watchWelcome(Math.min(24, setup.bulk));
  await import("../../../../editor/main");
}
