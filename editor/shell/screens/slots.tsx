// The parts of the screens that other subsystems draw. Each stands here under one name, so the
// screens do not change when a region's own component arrives.
import type { ReactNode } from "react";
import { CanvasView, SelectionToolbar } from "../../canvas";
import { ExportDialog } from "../../export";
import { ImportCoverDialog, ReleaseSearch } from "../../import";
import type { Artboard, Id, Project } from "../../model";
import type { PlaybackClock } from "../../render";
import { useConfirm } from "../kit";
import type { DriveSessionApi, SearchResult, SessionApi } from "../session";

/** Marks a region whose component is not part of this build yet. */
export function RegionPlaceholder({ nombre }: { nombre: string }): ReactNode {
  return (
    <div className="region-vacia" data-region={nombre}>
      {nombre}
    </div>
  );
}

export function ReleaseSearchSlot({
  busy,
  onElegir,
}: {
  busy: boolean;
  onElegir: (result: SearchResult, templateId: string) => void;
}): ReactNode {
  return <ReleaseSearch busy={busy} onImport={onElegir} />;
}

export function DriveCard(_props: { drive: DriveSessionApi; busy: boolean }): ReactNode {
  return <RegionPlaceholder nombre="Google Drive" />;
}

export function DriveBadge(_props: { drive: DriveSessionApi }): ReactNode {
  return null;
}

export function DriveBannerSlot(_props: {
  drive: DriveSessionApi;
  nombre: string;
  busy: boolean;
}): ReactNode {
  return null;
}

export function DriveProjectsSlot(_props: { session: SessionApi; onClose: () => void }): ReactNode {
  return <RegionPlaceholder nombre="Proyectos en Drive" />;
}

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
}

export function SidebarSlot(_props: EditorRegionProps): ReactNode {
  return <RegionPlaceholder nombre="Barra lateral" />;
}

export function FormatsBarSlot(_props: EditorRegionProps): ReactNode {
  return (
    <div className="formatos">
      <RegionPlaceholder nombre="Formatos" />
    </div>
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
      zoom={zoom}
      timeMs={clock.timeMs}
      playing={clock.playing}
    />
  );
}

export function TimelineSlot(_props: EditorRegionProps): ReactNode {
  return null;
}

export function RightPanelSlot({ session, project, artboard }: EditorRegionProps): ReactNode {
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
  if (session.selection.length === 0) return <RegionPlaceholder nombre="Fondo" />;
  return session.selected ? <RegionPlaceholder nombre="Inspector" /> : null;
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
