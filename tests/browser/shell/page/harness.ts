// The real interface over the in-memory host: the test sets `window.__VANTILE_TEST__` before
// the page loads, the harness fills the fake host's disk from it, then starts the program.
import { ProjectSession } from "../../../../editor/history";
import { createProject, type AspectRatio, type Orientation } from "../../../../editor/model";
import { createPlatform } from "../../../../editor/platform";
import { FakeBridge } from "../../../../editor/platform/testing";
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
  /** The workspace folder is removed after packing (only the file or the recent is left). */
  noWorkspace?: boolean;
}

export interface HarnessSetup {
  projects?: SeedProject[];
  /** How many plain workspace projects to add besides `projects`. */
  bulk?: number;
  tourSeen?: boolean;
  pendingOpen?: string;
}

declare global {
  interface Window {
    __VANTILE_TEST__?: HarnessSetup;
    __fake: FakeBridge;
    /** Project ids of the seeded projects, in order. */
    __seeded: string[];
    __started: number;
  }
}

async function seed(fake: FakeBridge, setup: HarnessSetup): Promise<void> {
  const platform = createPlatform(fake);
  const host = new DesktopHost({ platform });
  const recents: RecentEntry[] = [];
  const list: SeedProject[] = [...(setup.projects ?? [])];
  for (let i = 0; i < (setup.bulk ?? 0); i++) list.push({ name: `Proyecto ${i + 1}` });
  window.__seeded = [];
  let minute = 0;
  for (const p of list) {
    minute += 1;
    const now = new Date(Date.UTC(2026, 11, 16, 9, minute)).toISOString();
    const project = {
      ...createProject({ ratio: p.ratio, orientation: p.orientation, now }),
      name: p.name,
    };
    const store = await host.storeFor(project.id);
    const session = await ProjectSession.start(project, {
      store,
      appVersion: APP_VERSION,
      packProject,
    });
    window.__seeded.push(project.id);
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
}

const fake = new FakeBridge();
window.__fake = fake;
await fake.prepare();
await seed(fake, window.__VANTILE_TEST__ ?? {});
window.__VANTILE_IPC__ = fake;
window.__started = performance.now();
await import("../../../../editor/main");
