// Small documents, operations, a fake clock and a store that fails on cue, for the tests and
// the benchmark of this folder.
import { inflateSync } from "fflate";
import type {
  Artboard,
  ArtboardUpdateOp,
  ElementAddOp,
  ElementUpdateOp,
  IsoTime,
  Project,
  ShapeElement,
} from "../model";
import { buildElementIndex, createProject } from "../model";
import { shapeElement } from "../model/testing";
import type { Scheduler } from "./clock";
import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { decodeHistoryLines } from "./ndjson";
import type { PackSource } from "./projectFiles";
import type { SessionOptions } from "./projectSession";
import type { WorkspaceStore } from "./workspaceStore";

export const T0 = Date.parse("2026-12-16T10:00:00.000Z");

export const iso = (ms: number): IsoTime => new Date(ms).toISOString();

export function shape(id: string, x = 0.1): ShapeElement {
  return shapeElement(id, { box: { x, y: 0.1, width: 0.2, height: 0.2 }, cornerRadius: 0 });
}

/** A project with shapes "a" and "b" and a second, 9:16 artboard "story". */
export function sampleProject(): Project {
  const base = createProject({ now: iso(T0) });
  const story: Artboard = {
    ...base.artboards[0]!,
    id: "story",
    name: "Historia",
    ratio: { a: 16, b: 9 },
  };
  const elements = [shape("a"), shape("b", 0.5)];
  return {
    ...base,
    id: "proyecto00000001",
    elements,
    elementIndex: buildElementIndex(elements),
    artboards: [...base.artboards, story],
  };
}

/** Moves an element of `project` to `x` on the primary artboard. */
export function moveOp(project: Project, id: string, x: number): ElementUpdateOp {
  const before = project.elements[project.elementIndex[id]!]!;
  return { type: "element.update", id, before, after: { ...before, box: { ...before.box, x } } };
}

/** Moves an element of `project` to `x` on the artboard `artboardId` only. */
export function moveOnArtboardOp(
  project: Project,
  artboardId: string,
  id: string,
  x: number,
): ArtboardUpdateOp {
  const before = project.artboards.find((a) => a.id === artboardId)!;
  const box = { x, y: 0.3, width: 0.2, height: 0.2 };
  return {
    type: "artboard.update",
    id: artboardId,
    before,
    after: { ...before, overrides: { ...before.overrides, [id]: { box } } },
  };
}

export function addShapeOp(project: Project, id: string): ElementAddOp {
  return { type: "element.add", element: shape(id), index: project.elements.length };
}

/** The document as a value, without the two fields that replay does not restore. */
export function documentOf(project: Project): unknown {
  const { updatedAt: _updatedAt, storage: _storage, ...rest } = project;
  return JSON.parse(JSON.stringify(rest));
}

/** A clock and a scheduler on one fake timeline. */
export class FakeClock implements Scheduler {
  ms: number;
  private timers: { id: number; at: number; run: () => void }[] = [];
  private lastId = 0;

  /** `settleWork` lets the work a timer starts run before the next timer. */
  constructor(
    start = T0,
    private readonly settleWork: () => Promise<void> = settle,
  ) {
    this.ms = start;
  }

  readonly now = (): IsoTime => iso(this.ms);

  setTimeout(run: () => void, delayMs: number): unknown {
    const id = ++this.lastId;
    this.timers.push({ id, at: this.ms + delayMs, run });
    return id;
  }

  clearTimeout(handle: unknown): void {
    this.timers = this.timers.filter((t) => t.id !== handle);
  }

  get scheduled(): number {
    return this.timers.length;
  }

  /** Moves time forward, running each timer that falls due and the work it starts. */
  async advance(ms: number): Promise<void> {
    const target = this.ms + ms;
    for (;;) {
      const next = this.timers
        .filter((t) => t.at <= target)
        .sort((x, y) => x.at - y.at || x.id - y.id)[0];
      if (!next) break;
      this.timers = this.timers.filter((t) => t !== next);
      this.ms = next.at;
      next.run();
      await this.settleWork();
    }
    this.ms = target;
    await this.settleWork();
  }
}

/** Lets every promise that is ready run to its end. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 3; i++) await new Promise((resolve) => setImmediate(resolve));
}

export type WriteKind = "write" | "append" | "rename" | "remove";
/**
 * "fail": nothing lands; "torn": half the bytes land (a rename fails whole); "crash": nothing
 * lands, ever again.
 */
export type Fault = "ok" | "fail" | "torn" | "crash";

/**
 * A memory store whose writes go wrong when `plan` says so. After a crash every write throws
 * and nothing more lands; `inner` then holds what a restarted program would find.
 */
export class FaultyStore implements WorkspaceStore {
  readonly inner = new MemoryWorkspaceStore();
  writes = 0;
  crashed = false;
  plan: (kind: WriteKind, path: string, index: number) => Fault = () => "ok";
  /** Called once a write has landed. */
  onLanded: (kind: WriteKind, path: string, bytes: Uint8Array) => void = () => undefined;

  read(path: string): Promise<Uint8Array | null> {
    return this.inner.read(path);
  }

  list(prefix: string): Promise<string[]> {
    return this.inner.list(prefix);
  }

  write(path: string, bytes: Uint8Array): Promise<void> {
    return this.guard("write", path, bytes, () => this.inner.write(path, bytes));
  }

  append(path: string, bytes: Uint8Array): Promise<void> {
    return this.guard("append", path, bytes, () => this.inner.append(path, bytes));
  }

  rename(from: string, to: string): Promise<void> {
    return this.guard("rename", to, new Uint8Array(), () => this.inner.rename(from, to));
  }

  remove(path: string): Promise<void> {
    return this.guard("remove", path, new Uint8Array(), () => this.inner.remove(path));
  }

  destroy(): Promise<void> {
    return this.inner.destroy();
  }

  private async guard(
    kind: WriteKind,
    path: string,
    bytes: Uint8Array,
    land: () => Promise<void>,
  ): Promise<void> {
    if (this.crashed) throw new Error(`almacén detenido: ${kind} ${path}`);
    const fault = this.plan(kind, path, this.writes++);
    if (fault === "crash") {
      this.crashed = true;
      throw new Error(`almacén detenido: ${kind} ${path}`);
    }
    // A rename lands whole or not at all.
    if (fault === "fail" || (fault === "torn" && kind === "rename")) {
      throw new Error(`fallo simulado: ${kind} ${path}`);
    }
    if (fault === "torn") {
      const half = bytes.slice(0, Math.max(1, Math.floor(bytes.length / 2)));
      if (kind === "append") await this.inner.append(path, half);
      else await this.inner.write(path, half);
      throw new Error(`escritura cortada: ${kind} ${path}`);
    }
    await land();
    this.onLanded(kind, path, bytes);
  }
}

/** A memory workspace that inflates as the host does: exactly the size, or no file. */
export class InflatingStore extends MemoryWorkspaceStore {
  async writeInflated(path: string, deflated: Uint8Array, size: number): Promise<void> {
    const bytes = inflateSync(deflated);
    if (bytes.length !== size) throw new Error(`se descomprimen en ${bytes.length} bytes`);
    await this.write(path, bytes);
  }
}

/** Packs a bundle as JSON, so tests can look inside the "file". */
export const fakePack = (bundle: PackSource): Uint8Array =>
  new TextEncoder().encode(
    JSON.stringify({
      ...bundle,
      history:
        bundle.history instanceof Uint8Array
          ? decodeHistoryLines(bundle.history).entries
          : bundle.history,
      assets: Object.keys(bundle.assets),
      previews: Object.keys(bundle.previews),
      thumbnail: bundle.thumbnail === null ? null : Array.from(bundle.thumbnail),
    }),
  );

export function sessionOptions(
  store: WorkspaceStore,
  clock: FakeClock,
): SessionOptions & { now: () => IsoTime } {
  return { store, appVersion: "0.1.3", packProject: fakePack, now: clock.now, timers: clock };
}

export async function readText(store: WorkspaceStore, path: string): Promise<string | null> {
  const bytes = await store.read(path);
  return bytes === null ? null : new TextDecoder().decode(bytes);
}

/** The `seq` of every line of the stored log, in file order. */
export async function loggedSeqs(store: WorkspaceStore): Promise<number[]> {
  const text = (await readText(store, "history.ndjson")) ?? "";
  return text
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => (JSON.parse(line) as { seq: number }).seq);
}
