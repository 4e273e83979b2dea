// A release found in a catalogue made into the project's artwork: its cover, its texts in a
// template, and the cover's style kept for templates applied later.
import {
  applyOperation,
  createProject,
  findArtboard,
  uniqueName,
  type AspectPreset,
  type Operation,
} from "../../model";
import type { ProjectSession } from "../../history";
import type { DecodedImage } from "../../project";
import { presetOptions, styleFromBackground } from "./helpers";
import { startSession } from "./opening";
import type { SearchResult } from "./ports";
import type { ControllerState } from "./state";

/** Imports into the open project, or into a new one when none is open. */
export async function importRelease(
  c: ControllerState,
  result: SearchResult,
  templateId: string,
  preset?: AspectPreset,
): Promise<void> {
  const importing = c.importing;
  // The cover downloads while a new project is made, and is stored while it decodes. The
  // decoding holds the main thread for long, so it waits for the project: the steps of making it
  // would otherwise wait for the decoding, one after another.
  const opened = c.session ? Promise.resolve(c.session) : openFor(c, result, preset);
  let stored: Promise<void> = Promise.resolve();
  const downloaded = c.host.importPort().then((port) =>
    importing.importCover(port, result, (assetId, bytes) => {
      stored = opened.then((session) => session.putAsset(assetId, bytes));
      // Awaited below, after the cover; until then a failure must not go unhandled.
      stored.catch(() => undefined);
      return opened.catch(() => undefined);
    }),
  );
  let session: ProjectSession;
  try {
    session = await opened;
  } catch (error) {
    // Nobody takes the cover then: its decoded image is let go.
    downloaded.then(
      (cover) => (cover.image.handle as DecodedImage["image"]).delete(),
      () => undefined,
    );
    throw error;
  }
  const cover = await downloaded;
  c.coverStyle = cover.style;
  c.images.put(session, cover.asset.id, {
    image: cover.image.handle as DecodedImage["image"],
    width: cover.image.width,
    height: cover.image.height,
  });
  await stored;
  const template = importing.findTemplate(templateId);
  await c.chain.apply(session, (project) => {
    // Each operation is built on the document the one before it leaves.
    const ops: Operation[] = [];
    let doc = project;
    const primaryId = project.primaryArtboardId;
    for (const element of project.elements) {
      if (element.type === "group" || !element.visible) continue;
      const artboard = findArtboard(doc, primaryId)!;
      const op = c.editing.setVisibilityOp(doc, artboard, element, false);
      if (!op) continue;
      ops.push(op);
      doc = applyOperation(doc, op);
    }
    ops.push(
      ...importing.buildTemplateOps(doc, {
        template,
        release: cover.release,
        style: cover.style,
        cover: cover.asset,
      }),
    );
    return { type: "batch", label: `Importar «${result.title}»`, ops };
  });
  c.afterEdit(session, false);
}

/** A new project named after the release, open and bound; answers its session. */
async function openFor(
  c: ControllerState,
  result: SearchResult,
  preset: AspectPreset | undefined,
): Promise<ProjectSession> {
  const taken = await c.recents.takenNames(() => c.account.listProjects());
  const name = uniqueName(result.title, taken);
  c.makeOpen(await startSession(c, createProject({ ...presetOptions(preset), name })));
  await c.binding.bind();
  return c.session!;
}

/** Lays the project's release out again in another template, in the last cover's style. */
export async function applyTemplate(c: ControllerState, templateId: string): Promise<void> {
  const importing = c.importing;
  const session = c.session;
  if (!session || !session.project.release) return;
  const template = importing.findTemplate(templateId);
  await c.chain.apply(session, (project) => {
    const release = project.release;
    if (!release) return null;
    const cover = Object.hasOwn(project.assets, release.coverAssetId)
      ? project.assets[release.coverAssetId]!
      : null;
    const style = c.coverStyle ?? styleFromBackground(project, importing);
    return {
      type: "batch",
      label: `Aplicar «${template.name}»`,
      ops: importing.buildTemplateOps(project, { template, release, style, cover }),
    };
  });
  c.afterEdit(session, false);
}
