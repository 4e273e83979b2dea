// One pointer move of a drag on artboards of 100, 1,000 and 10,000 elements: the hover hit test,
// the move with snapping against every edge and centre of every element, and the operation
// built for it. Reference: a thirtieth of a 60 Hz frame (555 µs) rounded to a goal of 500 µs at
// 1,000 elements, and linear growth from 100 elements (per-element cost ratio at most about 1).
//   npx tsx bench/canvasDrag.ts
import { performance } from "node:perf_hooks";
import type { Element, Project } from "../editor/model";
import { DEFAULT_CONSTRAINTS, buildElementIndex, createProject } from "../editor/model";
// The pure modules directly: the package's index also carries the React views and their assets.
import { beginElementDrag } from "../editor/canvas/drag";
import { hitTest } from "../editor/canvas/geometry";
import { elementDragStep } from "../editor/canvas/steps";

const GOAL_US = 500;
const MOVES = 400;

function cardOf(count: number): Project {
  const elements: Element[] = [];
  for (let i = 0; i < count; i++) {
    // A spread of small boxes, every fifth one turned, so the snapping sees distinct lines.
    const x = ((i * 37) % 97) / 100;
    const y = ((i * 53) % 89) / 100;
    elements.push({
      id: `el${String(i).padStart(14, "0")}`,
      name: `Forma ${i}`,
      type: "shape",
      shape: "rect",
      fill: { type: "solid", color: "#ff0055" },
      stroke: null,
      cornerRadius: 0,
      box: { x, y, width: 0.05, height: 0.04 },
      constraints: DEFAULT_CONSTRAINTS,
      rotation: i % 5 === 0 ? 20 : 0,
      opacity: 1,
      visible: true,
      locked: false,
      slot: "free",
    });
  }
  // Every tenth pair in a group, so each step also refreshes a group box.
  for (let i = 0; i + 1 < count; i += 20) {
    elements.push({
      id: `gr${String(i).padStart(14, "0")}`,
      name: "Grupo",
      type: "group",
      children: [elements[i]!.id, elements[i + 1]!.id],
      box: { x: 0, y: 0, width: 1, height: 1 },
      constraints: DEFAULT_CONSTRAINTS,
      rotation: 0,
      opacity: 1,
      visible: true,
      locked: false,
      slot: "free",
    });
  }
  return { ...createProject(), elements, elementIndex: buildElementIndex(elements) };
}

/** Microseconds per pointer move of a drag of the first element (a group member). */
function perMove(count: number): number {
  const project = cardOf(count);
  const artboard = project.artboards[0]!;
  const first = project.elements[0]!;
  const press = { x: first.box.x + 0.02, y: first.box.y + 0.02 };
  const drag = beginElementDrag(project, artboard, first.id, "move", press)!;
  const modifiers = { aspect: false, fromCenter: false, snap: true };
  let sink = 0;
  const run = (moves: number) => {
    for (let i = 0; i < moves; i++) {
      const p = { x: press.x + (i % 50) * 0.003, y: press.y + (i % 30) * 0.002 };
      if (hitTest(project, artboard, p) !== null) sink++;
      const step = elementDragStep(project, artboard, drag, p, modifiers, 6 / 720);
      if (step.op !== null) sink++;
    }
  };
  run(2000);
  const samples: number[] = [];
  for (let round = 0; round < 5; round++) {
    const started = performance.now();
    run(MOVES);
    samples.push(((performance.now() - started) * 1000) / MOVES);
  }
  if (sink < 0) console.log(sink);
  return samples.sort((a, b) => a - b)[2]!;
}

const sizes = [100, 1000, 10_000];
const times = sizes.map(perMove);
console.log("elements  µs/move  ×goal(500µs)  per-element ×(100)");
sizes.forEach((n, i) => {
  const perElement = times[i]! / n / (times[0]! / sizes[0]!);
  console.log(
    `${String(n).padStart(8)}  ${times[i]!.toFixed(1).padStart(7)}  ${(times[i]! / GOAL_US).toFixed(2).padStart(12)}  ${perElement.toFixed(2).padStart(18)}`,
  );
});
