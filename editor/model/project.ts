// Creating a project and the few fields derived from it.
import {
  DEFAULT_BACKGROUND,
  DEFAULT_LOOP_MS,
  DEFAULT_ORIENTATION,
  DEFAULT_PRESET_ID,
} from "./defaults";
import { setEntry } from "./entries";
import { newId } from "./ids";
import { ASPECT_PRESETS, defaultArtboardName } from "./presets";
import type {
  Artboard,
  AspectRatio,
  Background,
  Element,
  Id,
  IsoTime,
  Orientation,
  Project,
  ProjectFields,
} from "./records";

export interface CreateProjectOptions {
  readonly ratio?: AspectRatio;
  readonly orientation?: Orientation;
  readonly name?: string;
  readonly background?: Background;
  readonly now?: IsoTime;
}

export function createProject(options: CreateProjectOptions = {}): Project {
  const ratio = options.ratio ?? ASPECT_PRESETS.find((p) => p.id === DEFAULT_PRESET_ID)!.ratio;
  const orientation = options.orientation ?? DEFAULT_ORIENTATION;
  const now = options.now ?? new Date().toISOString();
  const artboard: Artboard = {
    id: newId(),
    name: defaultArtboardName(ratio, orientation),
    ratio: { a: ratio.a, b: ratio.b },
    orientation,
    background: options.background ?? DEFAULT_BACKGROUND,
    overrides: {},
  };
  return {
    id: newId(),
    name: options.name ?? null,
    createdAt: now,
    updatedAt: now,
    elements: [],
    elementIndex: {},
    artboards: [artboard],
    primaryArtboardId: artboard.id,
    assets: {},
    library: [],
    release: null,
    backgroundMeta: null,
    loopDurationMs: DEFAULT_LOOP_MS,
    templateId: null,
    storage: { kind: "unsaved" },
  };
}

/** The five fields that "project.update" carries. */
export function pickProjectFields(from: ProjectFields): ProjectFields {
  return {
    name: from.name,
    release: from.release,
    loopDurationMs: from.loopDurationMs,
    templateId: from.templateId,
    backgroundMeta: from.backgroundMeta,
  };
}

/**
 * The position of every element by identifier. Of two elements with the same identifier the
 * later one wins, as when a stored document is read.
 */
export function buildElementIndex(elements: readonly Element[]): Record<Id, number> {
  const index: Record<Id, number> = {};
  for (let i = 0; i < elements.length; i++) setEntry(index, elements[i]!.id, i);
  return index;
}
