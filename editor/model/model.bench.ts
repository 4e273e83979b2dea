// "element.update" and a batch of 50 updates on a project of 1,000 elements and 7 artboards,
// against the same change made with Immer's produce and with mutative's create (a faster peer
// of Immer). vitest bench prints the rates and how many times faster the fastest one is.
import { castDraft, produce } from "immer";
import { create } from "mutative";
import { bench, describe } from "vitest";
import { applyOperation, ASPECT_PRESETS } from "./index";
import type { BatchOp, Element, ElementUpdateOp, Project } from "./index";
import { artboard, project, shapeElement, textElement } from "./testing";

const COUNT = 1000;
const elements: Element[] = Array.from({ length: COUNT }, (_, i) =>
  i % 2 ? textElement(`e${i}`) : shapeElement(`e${i}`),
);
const artboards = ASPECT_PRESETS.map((p, i) =>
  artboard(`ab${i}`, p.ratio, p.orientation, {
    overrides: { [`e${i}`]: { visible: false } },
  }),
);
const doc: Project = project(elements, artboards);

const updates: ElementUpdateOp[] = elements.map((before) => ({
  type: "element.update",
  id: before.id,
  before,
  after: { ...before, box: { ...before.box, x: before.box.x + 0.01 }, opacity: 0.9 },
}));
const batches: BatchOp[] = Array.from({ length: COUNT / 50 }, (_, b) => ({
  type: "batch",
  label: "Mover",
  ops: updates.slice(b * 50, b * 50 + 50),
}));

function immerUpdate(base: Project, op: ElementUpdateOp): Project {
  return produce(base, (draft) => {
    draft.elements[draft.elementIndex[op.id]!] = castDraft(op.after);
  });
}

function immerBatch(base: Project, ops: readonly ElementUpdateOp[]): Project {
  return produce(base, (draft) => {
    for (const op of ops) draft.elements[draft.elementIndex[op.id]!] = castDraft(op.after);
  });
}

function mutativeUpdate(base: Project, op: ElementUpdateOp): Project {
  return create(base, (draft) => {
    draft.elements[draft.elementIndex[op.id]!] = op.after as (typeof draft.elements)[number];
  });
}

function mutativeBatch(base: Project, ops: readonly ElementUpdateOp[]): Project {
  return create(base, (draft) => {
    for (const op of ops) {
      draft.elements[draft.elementIndex[op.id]!] = op.after as (typeof draft.elements)[number];
    }
  });
}

let n = 0;
let m = 0;

describe("element.update, 1,000 elements, 7 artboards", () => {
  bench("applyOperation", () => {
    applyOperation(doc, updates[n++ % COUNT]!);
  });
  bench("immer produce", () => {
    immerUpdate(doc, updates[n++ % COUNT]!);
  });
  bench("mutative create", () => {
    mutativeUpdate(doc, updates[n++ % COUNT]!);
  });
});

describe("batch of 50 element.update, 1,000 elements, 7 artboards", () => {
  bench("applyOperation", () => {
    applyOperation(doc, batches[m++ % batches.length]!);
  });
  bench("immer produce", () => {
    immerBatch(doc, batches[m++ % batches.length]!.ops as ElementUpdateOp[]);
  });
  bench("mutative create", () => {
    mutativeBatch(doc, batches[m++ % batches.length]!.ops as ElementUpdateOp[]);
  });
});
