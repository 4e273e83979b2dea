// The `SessionApi` screens receive: the state's snapshot and the actions, each bound once.
import type { PreviewImage } from "../../history";
import {
  newId,
  pickProjectFields,
  presetTitle,
  primaryArtboard,
  findArtboard,
  type Artboard,
  type Id,
} from "../../model";
import * as drive from "./driveFlows";
import * as flows from "./flows";
import { defaultSavePointLabel } from "./helpers";
import { addBackgroundImage, addImageElement } from "./images";
import { applyTemplate, importRelease } from "./releaseImport";
import { NO_SELECTION, type ControllerState } from "./state";
import type { DriveSessionApi, SessionApi, SessionState } from "./types";

/** The members of the api that stay the same from one snapshot to the next. */
export type SessionActions = Omit<
  SessionApi,
  | keyof SessionState
  | "revision"
  | "selection"
  | "selected"
  | "activeArtboard"
  | "recents"
  | "recentsLoaded"
  | "drive"
>;

export type DriveActions = Omit<
  DriveSessionApi,
  "available" | "signedIn" | "cuenta" | "status" | "notice"
>;

/** The snapshot of the state with the actions. */
export function buildApi(
  c: ControllerState,
  actions: SessionActions,
  driveActions: DriveActions,
): SessionApi {
  const project = c.state.project;
  const selection = c.selection;
  const status = c.binding.status;
  return {
    ...c.state,
    ...actions,
    revision: c.revision,
    selection,
    selected: selection.length === 1 ? selection[0]! : null,
    activeArtboard: project ? c.activeArtboardOf(project) : null,
    recents: c.recents.entries,
    recentsLoaded: c.recents.loaded,
    drive: {
      ...driveActions,
      available: c.host.drive !== undefined,
      signedIn: c.account.signedIn,
      cuenta: c.account.cuenta,
      status,
      notice: status && c.cloud ? c.cloud.noticeForStatus(status, c.now().getTime()) : null,
    },
  };
}

export function bindActions(c: ControllerState): SessionActions {
  const actions: SessionActions = {
    // Only what the document holds: a piece whose adding edit failed is never selected.
    select: (id) => {
      c.selection = id === null ? NO_SELECTION : c.existing([id]);
      c.changed();
    },
    toggleSelect: (id) => {
      c.selection = c.existing(c.editing.toggleInList(c.selection, id));
      c.changed();
    },
    setSelection: (ids) => {
      c.selection = c.existing(ids);
      c.changed();
    },
    setActiveArtboard: (id) => {
      c.chosenArtboard = id;
      c.changed();
    },
    edit: (op, mergeKey) => c.chained(() => op, mergeKey),
    openRecent: (entry) => c.busy(() => flows.openRecent(c, entry), undefined),
    forgetRecent: (projectId) => c.recents.forget(projectId),
    loadInventory: () => flows.loadInventory(c),
    openKnown: (entry) =>
      c.busy(
        () =>
          flows.openKnown(c, {
            projectId: entry.projectId,
            name: entry.name,
            driveFileId: entry.copies.driveFileId,
            localPath: entry.copies.localPath,
          }),
        undefined,
      ),
    deleteProject: (entry, choice) =>
      c.busy(() => flows.deleteProject(c, entry, choice), undefined),
    readThumbnail: (projectId) => c.host.readThumbnail(projectId),
    create: (preset) => c.busy(() => flows.create(c, preset), undefined),
    openFile: () =>
      c.busy(async () => {
        const path = await c.host.pickProjectFile();
        if (path) await flows.openLocalFile(c, path);
      }, undefined),
    openLocalFile: (path) => c.busy(() => flows.openLocalFile(c, path), undefined),
    saveAs: () => c.busy(() => flows.saveAs(c), false),
    saveToDrive: () => c.busy(() => flows.saveToDrive(c), false),
    undo: () => c.busy(() => flows.step(c, "undo"), undefined),
    redo: () => c.busy(() => flows.step(c, "redo"), undefined),
    importFromSearch: (result, templateId, preset) =>
      c.busy(() => importRelease(c, result, templateId, preset), undefined),
    applyTemplate: (templateId) => c.busy(() => applyTemplate(c, templateId), undefined),
    addImage: () =>
      c.busy(async () => {
        if (!c.session) return;
        const path = await c.host.pickImageFile();
        if (path) await addImageElement(c, path);
      }, undefined),
    addImageAt: (path, point) => c.busy(() => addImageElement(c, path, point), undefined),
    saveVersion: (label) => c.busy(() => flows.saveVersion(c, label), null),
    defaultSavePointLabel: (at) => defaultSavePointLabel(at ?? c.now()),
    restoreVersion: (id) => c.busy(() => flows.restoreVersion(c, id), undefined),
    renameVersion: (id, label) =>
      c.busy(async () => {
        await c.session?.renameVersion(id, label);
      }, undefined),
    deleteVersion: (id) =>
      c.busy(async () => {
        await c.session?.deleteVersion(id);
      }, undefined),
    readVersionPreview: (id): Promise<PreviewImage | null> =>
      c.session ? c.session.readVersionPreview(id) : Promise.resolve(null),
    addArtboard: (preset) => {
      let added: Id | null = null;
      void c.chained(
        (project) => {
          const primary = primaryArtboard(project);
          const artboard: Artboard = {
            id: newId(),
            name: presetTitle(preset),
            ratio: preset.ratio,
            orientation: preset.square ? "vertical" : preset.orientation,
            background: primary.background,
            overrides: {},
          };
          added = artboard.id;
          return { type: "artboard.add", artboard, index: project.artboards.length };
        },
        null,
        () => {
          if (added) actions.setActiveArtboard(added);
        },
      );
    },
    removeArtboard: (id) => {
      const project = c.session?.project;
      if (!project || id === project.primaryArtboardId || !findArtboard(project, id)) return;
      if (c.state.project && c.activeArtboardOf(c.state.project).id === id) {
        c.chosenArtboard = null;
        c.changed();
      }
      void c.chained((doc) => {
        const index = doc.artboards.findIndex((a) => a.id === id);
        if (index < 0 || id === doc.primaryArtboardId) return null;
        return { type: "artboard.remove", artboard: doc.artboards[index]!, index };
      });
    },
    updateArtboard: (id, patch) => {
      void c.chained((doc) => {
        const artboard = findArtboard(doc, id);
        if (!artboard) return null;
        return {
          type: "artboard.update",
          id,
          before: artboard,
          after: { ...artboard, ...patch, id },
        };
      });
    },
    setPrimaryArtboard: (id) => {
      void c.chained((doc) => {
        if (doc.primaryArtboardId === id || !findArtboard(doc, id)) return null;
        return { type: "artboard.setPrimary", before: doc.primaryArtboardId, after: id };
      });
    },
    addBackgroundImage: (artboardId) => c.busy(() => addBackgroundImage(c, artboardId), null),
    renameProject: (name) => {
      const wanted = name.trim();
      void c.chained(
        (doc) => {
          if (wanted === (doc.name ?? "")) return null;
          const before = pickProjectFields(doc);
          return { type: "project.update", before, after: { ...before, name: wanted || null } };
        },
        undefined,
        () => void c.recents.rename(c.session).catch(() => undefined),
      );
    },
    setLoopDuration: (ms) => {
      void c.chained((doc) => {
        if (doc.loopDurationMs === ms) return null;
        const before = pickProjectFields(doc);
        return { type: "project.update", before, after: { ...before, loopDurationMs: ms } };
      }, "project:loop");
    },
    exportArtboard: (request, name, onProgress) =>
      flows.exportArtboard(c, request, name, onProgress),
    flushPending: async () => {
      await c.chain.idle;
      await c.session?.flush().catch(() => undefined);
    },
  };
  return actions;
}

export function bindDriveActions(c: ControllerState): DriveActions {
  return {
    signIn: () => c.busy(() => drive.signIn(c), undefined),
    signOut: () => c.busy(() => drive.signOut(c), undefined),
    listProjects: () => c.account.listProjects(),
    openFile: (fileId) => c.busy(() => drive.openFile(c, fileId), undefined),
    deleteFile: (fileId) => c.busy(() => drive.deleteFile(c, fileId), undefined),
    resolveConflict: (choice) => c.busy(() => drive.resolveConflict(c, choice), undefined),
    flush: () => c.binding.flush(),
  };
}
