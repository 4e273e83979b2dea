import {
  newId,
  primaryArtboard,
  type Artboard,
  type AspectRatio,
  type Orientation,
  type Project,
} from "../model";

export const TEMPORARY_ARTBOARD_PREFIX = "temporal-";

/**
 * The artboard a preset exports: the project's first format of that exact ratio and orientation,
 * else a temporary one with the primary artboard's background that is never added to the project.
 */
export function artboardForPreset(
  project: Project,
  ratio: AspectRatio,
  orientation: Orientation,
  name: string,
): Artboard {
  const found = project.artboards.find(
    (a) => a.ratio.a === ratio.a && a.ratio.b === ratio.b && a.orientation === orientation,
  );
  if (found) return found;
  return {
    id: TEMPORARY_ARTBOARD_PREFIX + newId(),
    name,
    ratio: { a: ratio.a, b: ratio.b },
    orientation,
    background: primaryArtboard(project).background,
    overrides: {},
  };
}

export function isTemporaryArtboard(artboard: Artboard): boolean {
  return artboard.id.startsWith(TEMPORARY_ARTBOARD_PREFIX);
}
