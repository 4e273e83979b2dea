// Fills a data folder as a returning user leaves it, for the start-up benchmark: N projects,
// each a workspace holding a template card built from a release (manifest, document, history
// and a thumbnail), listed newest first among the recents.
// Usage: tsx bench/support/seedWorkspaces.ts <data folder> <N> [bytes]; with bytes, each card's
// elements are repeated until its document is that long. Prints the documents' mean size.
import { readFile } from "node:fs/promises";
import { ProjectSession } from "../../editor/history";
import { buildTemplateOps, TEMPLATES, type CoverStyle } from "../../editor/import";
import {
  applyOperations,
  buildElementIndex,
  createProject,
  type Asset,
  type Project,
  type Release,
} from "../../editor/model";
import { createPlatform } from "../../editor/platform";
import { FakeBridge, NodeFiles } from "../../editor/platform/testing";
import { APP_VERSION, DesktopHost, packProject, type RecentEntry } from "../../editor/project";

const [dataDir, countText, padText] = process.argv.slice(2);
const count = Number(countText);
const pad = Number(padText ?? 0);
if (!dataDir || !Number.isInteger(count) || count < 0 || !Number.isInteger(pad)) {
  throw new Error("uso: seedWorkspaces.ts <carpeta de datos> <N> [bytes]");
}

/** The card with its elements repeated (each copy with ids of its own) up to `bytes`. */
function padded(project: Project, bytes: number): Project {
  const elements = [...project.elements];
  let copy = 0;
  while (JSON.stringify({ ...project, elements }).length < bytes) {
    copy += 1;
    for (const e of project.elements) {
      elements.push({ ...e, id: `${e.id.slice(0, 10)}${String(copy).padStart(6, "0")}` });
    }
  }
  return { ...project, elements, elementIndex: buildElementIndex(elements) };
}

const STYLE: CoverStyle = {
  background: {
    type: "gradient",
    gradient: {
      kind: "linear",
      angle: 110,
      stops: [
        { offset: 0, color: "#1d2b53" },
        { offset: 1, color: "#7e2553" },
      ],
    },
  },
  textColor: "#ffffff",
  mutedTextColor: "#ffffffb0",
};

const bridge = await new FakeBridge({
  files: new NodeFiles("/"),
  appLocalData: dataDir,
  appData: dataDir,
}).prepare();
const host = new DesktopHost({ platform: createPlatform(bridge) });
// A PNG of about a thumbnail's weight.
const thumbnail = new Uint8Array(await readFile("assets/platforms/ytmusic.png"));
const recents: RecentEntry[] = [];
let documentBytes = 0;
for (let i = 1; i <= count; i++) {
  const now = new Date(Date.UTC(2026, 0, 1, 10, i)).toISOString();
  const base = createProject({ now });
  const cover: Asset = {
    id: `cover${String(i).padStart(10, "0")}`,
    path: `assets/cover${i}`,
    mimeType: "image/jpeg",
    width: 3000,
    height: 3000,
    byteSize: 1_200_000,
    source: {
      kind: "cover",
      provider: "itunes",
      remoteUrl: `https://is1-ssl.mzstatic.com/image/thumb/Music/${i}/3000x3000bb.jpg`,
    },
  };
  const release: Release = {
    provider: "itunes",
    providerId: String(1_000_000 + i),
    title: `Lanzamiento ${i}`,
    artist: "Marea Alta",
    albumName: `Disco ${i}`,
    releaseDate: "2026-01-01",
    coverAssetId: cover.id,
    links: { itunes: `https://music.apple.com/es/album/${i}` },
  };
  const template = TEMPLATES[i % TEMPLATES.length]!;
  const project = padded(
    applyOperations(base, buildTemplateOps(base, { template, release, style: STYLE, cover })),
    pad,
  );
  const store = await host.storeFor(project.id);
  const session = await ProjectSession.start(project, {
    store,
    appVersion: APP_VERSION,
    packProject,
  });
  await session.setThumbnail(thumbnail);
  documentBytes += (await store.read("document.json"))?.length ?? 0;
  recents.push({
    projectId: project.id,
    name: project.name ?? "Sin título",
    openedAt: now,
    location: { kind: "workspace" },
  });
}
await host.recents.save(recents.reverse());
console.log(
  `${count} projects, documents of ${Math.round(documentBytes / Math.max(count, 1))} bytes on average`,
);
