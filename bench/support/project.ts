// The project the project-file benchmarks (openLongHistory.ts, pack.ts, open_long_history.py) build: 40 texts on one
// artboard, and a history of moves of those texts, each entry with the element before and
// after. It sits in a folder of its own, which scripts/bench does not run.
import { encodeNdjsonBytes, type HistoryEntry } from "../../editor/history";
import { packProject } from "../../editor/project/format";
import { artboard, textElement } from "../../editor/model/testing";

export function benchDocument(projectId: string) {
  const elements = Array.from({ length: 40 }, (_, i) =>
    textElement(`el${String(i).padStart(14, "0")}`, {
      name: `Texto ${i}`,
      box: { x: 0.1, y: 0.05 * i, width: 0.8, height: 0.05 },
      text: "Ya disponible en todas las plataformas",
    }),
  );
  return {
    id: projectId,
    name: "Disco de prueba",
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-02T00:00:00.000Z",
    elements,
    artboards: [artboard("ab00000000000001", { a: 1, b: 1 }, "vertical", { name: "Post" })],
    primaryArtboardId: "ab00000000000001",
    assets: {},
    library: [],
    release: null,
    backgroundMeta: null,
    loopDurationMs: 2000,
    templateId: null,
  };
}

export type BenchDocument = ReturnType<typeof benchDocument>;

/** The manifest of the document, whose snapshot holds all `entries` entries. */
export function benchManifest(document: BenchDocument, entries: number) {
  return {
    schemaVersion: 6,
    appVersion: "0.1.3",
    createdAt: document.createdAt,
    updatedAt: document.updatedAt,
    projectId: document.id,
    snapshotSeq: entries,
    savePoints: [],
  };
}

/** Entries 1 to `count`, each moving one of the texts, one second apart. */
export function benchMoves(document: BenchDocument, count: number): HistoryEntry[] {
  const { elements } = document;
  const entries: HistoryEntry[] = [];
  for (let seq = 1; seq <= count; seq++) {
    const el = elements[seq % elements.length];
    const after = { ...el, box: { ...el.box, x: (seq % 1000) / 1000 } };
    const op = { type: "element.update", id: el.id, before: el, after };
    const at = new Date(Date.UTC(2026, 0, 1, 0, 0, seq)).toISOString();
    entries.push({ seq, at, kind: "do", label: "Mover", op, mergeKey: `move:${el.id}` } as never);
  }
  return entries;
}

/** The bytes of a project file of the bench document with `entries` moves in its history. */
export function benchProjectFile(
  projectId: string,
  entries: number,
): { bytes: Uint8Array; historyBytes: number } {
  const document = benchDocument(projectId);
  const history = encodeNdjsonBytes(benchMoves(document, entries));
  const bytes = packProject({
    manifest: benchManifest(document, entries) as never,
    document: document as never,
    history,
    assets: {},
    thumbnail: null,
    previews: {},
  });
  return { bytes, historyBytes: history.length };
}
