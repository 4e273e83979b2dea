import type { Animation, Artboard, Project } from "../model";
import { cycleFitsLoop, suggestCycle } from "./loop";

/** One animated thing of an artboard, named for messages. */
export interface AnimatedNode {
  nombre: string;
  animation: Animation;
}

/** An animated thing whose cycle does not fit the loop, with the cycle that would. */
export interface LoopMismatch {
  nombre: string;
  durationMs: number;
  sugerenciaMs: number;
}

/**
 * The artboard's animated background (unless transparent), then every element carrying an
 * animation record, in document order, whatever its kind or visibility.
 */
export function animatedNodes(project: Project, artboard: Artboard): AnimatedNode[] {
  const nodes: AnimatedNode[] = [];
  const background = artboard.background;
  if (background.type !== "transparent" && background.animation) {
    nodes.push({ nombre: `Fondo de ${artboard.name}`, animation: background.animation });
  }
  for (const element of project.elements) {
    if (element.animation) nodes.push({ nombre: element.name, animation: element.animation });
  }
  return nodes;
}

/** Whether some artboard of the project has an animated node. */
export function hasAnimation(project: Project): boolean {
  return project.artboards.some((artboard) => animatedNodes(project, artboard).length > 0);
}

export function loopMismatches(project: Project, artboard: Artboard): LoopMismatch[] {
  const loop = project.loopDurationMs;
  return animatedNodes(project, artboard)
    .filter((node) => !cycleFitsLoop(node.animation, loop))
    .map((node) => ({
      nombre: node.nombre,
      durationMs: node.animation.durationMs,
      sugerenciaMs: suggestCycle(node.animation.durationMs, loop),
    }));
}
