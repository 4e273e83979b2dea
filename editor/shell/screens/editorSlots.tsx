// The regions of the editor screen and its dialogs that other subsystems draw, each under one
// name here, with what the root screen hands it. Only an open project shows them, so they come
// in the editor's own chunk.
import type { ReactNode } from "react";
import { CanvasView, SelectionToolbar } from "../../canvas";
import { ExportDialog } from "../../export";
import { ImportCoverDialog } from "../../import";
import { findElement, type Artboard, type Id, type Project } from "../../model";
import { BackgroundEditor, ElementInspector, FormatsBar, Sidebar, Timeline } from "../../panels";
import type { PlaybackClock } from "../../render";
import { useConfirm } from "../kit";
import type { SearchResult, SessionApi } from "../session";

/** What the editor screen's regions are handed. */
export interface EditorRegionProps {
  session: SessionApi;
  project: Project;
  artboard: Artboard;
  zoom: number;
  onZoom: (zoom: number) => void;
  clock: PlaybackClock;
  /** Rises each time the canvas asks for a text to be edited. */
  focusText: number;
  onEditText: (id: Id) => void;
  onSoltar: (data: DataTransfer, point: { x: number; y: number }) => void;
  onImportar: () => void;
  /** A drag on the canvas begins (true) or ends (false). */
  onGesture?: (live: boolean) => void;
}

export function SidebarSlot({
  session,
  project,
  artboard,
  onImportar,
}: Pick<EditorRegionProps, "session" | "project" | "artboard" | "onImportar">): ReactNode {
  return (
    <Sidebar session={session} project={project} artboard={artboard} onImportar={onImportar} />
  );
}

export function FormatsBarSlot({
  session,
  project,
  artboard,
  zoom,
  onZoom,
}: Pick<EditorRegionProps, "session" | "project" | "artboard" | "zoom" | "onZoom">): ReactNode {
  return (
    <FormatsBar
      project={project}
      activo={artboard.id}
      busy={session.busy}
      onSelect={session.setActiveArtboard}
      onAdd={session.addArtboard}
      onRemove={session.removeArtboard}
      onUpdate={session.updateArtboard}
      onSetPrimary={session.setPrimaryArtboard}
      zoom={zoom}
      onZoom={onZoom}
    />
  );
}

export function CanvasSlot({
  session,
  project,
  artboard,
  zoom,
  clock,
  onEditText,
  onSoltar,
  onGesture,
}: EditorRegionProps): ReactNode {
  return (
    <CanvasView
      project={project}
      artboard={artboard}
      selection={session.selection}
      onSelection={session.setSelection}
      onEdit={session.edit}
      onEditText={onEditText}
      onSoltar={onSoltar}
      onGesture={onGesture}
      zoom={zoom}
      timeMs={clock.timeMs}
      playing={clock.playing}
    />
  );
}

export function TimelineSlot({
  session,
  project,
  artboard,
  clock,
}: Pick<EditorRegionProps, "session" | "project" | "artboard" | "clock">): ReactNode {
  return (
    <Timeline
      project={project}
      artboard={artboard}
      cabezal={clock}
      onLoopDuration={session.setLoopDuration}
    />
  );
}

export function RightPanelSlot({
  session,
  project,
  artboard,
  focusText,
}: EditorRegionProps): ReactNode {
  const confirm = useConfirm();
  if (session.selection.length > 1) {
    return (
      <SelectionToolbar
        project={project}
        artboard={artboard}
        selection={session.selection}
        onSelection={session.setSelection}
        edit={session.edit}
        confirm={confirm}
      />
    );
  }
  if (session.selection.length === 0) {
    return (
      <BackgroundEditor
        project={project}
        artboard={artboard}
        onUpdate={session.updateArtboard}
        onSubirImagen={() => void session.addBackgroundImage(artboard.id)}
      />
    );
  }
  const element = session.selected ? findElement(project, session.selected) : undefined;
  if (!element) return null;
  return (
    <ElementInspector
      project={project}
      artboard={artboard}
      element={element}
      edit={session.edit}
      focusText={focusText}
    />
  );
}

export function ExportDialogSlot({
  project,
  busy,
  exportArtboard,
  onClose,
}: {
  project: Project;
  busy: boolean;
  exportArtboard: SessionApi["exportArtboard"];
  onClose: () => void;
}): ReactNode {
  return <ExportDialog project={project} busy={busy} onExport={exportArtboard} onClose={onClose} />;
}

export function ImportCoverDialogSlot({
  busy,
  onElegir,
  onClose,
}: {
  busy: boolean;
  onElegir: (result: SearchResult, templateId: string) => void;
  onClose: () => void;
}): ReactNode {
  return <ImportCoverDialog busy={busy} onImport={onElegir} onClose={onClose} />;
}
