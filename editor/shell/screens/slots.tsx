// The parts of the screens that other subsystems draw. Each stands here under one name, so the
// screens do not change when a region's own component arrives.
import type { CSSProperties, ReactNode } from "react";
import { pixelSize, type Artboard, type Id, type Project } from "../../model";
import type { PlaybackClock } from "../../render";
import type { DriveSessionApi, SearchResult, SessionApi } from "../session";

/** Marks a region whose component is not part of this build yet. */
export function RegionPlaceholder({ nombre }: { nombre: string }): ReactNode {
  return (
    <div className="region-vacia" data-region={nombre}>
      {nombre}
    </div>
  );
}

export function ReleaseSearchSlot(_props: {
  busy: boolean;
  onElegir: (result: SearchResult, templateId: string) => void;
}): ReactNode {
  return <RegionPlaceholder nombre="Buscar lanzamiento" />;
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
  onSoltar: (data: DataTransfer | null, point: { x: number; y: number }) => void;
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

export function CanvasSlot({ artboard, zoom }: EditorRegionProps): ReactNode {
  const preset = pixelSize(artboard.ratio, artboard.orientation, 720);
  return (
    <figure className="artboard editable" style={{ "--zoom": zoom } as CSSProperties}>
      <div className="lienzo">
        <canvas width={preset.width} height={preset.height} />
      </div>
      <figcaption>{artboard.name}</figcaption>
    </figure>
  );
}

export function TimelineSlot(_props: EditorRegionProps): ReactNode {
  return null;
}

export function RightPanelSlot({ session }: EditorRegionProps): ReactNode {
  if (session.selection.length > 1) return <RegionPlaceholder nombre="Selección" />;
  if (session.selection.length === 0) return <RegionPlaceholder nombre="Fondo" />;
  return session.selected ? <RegionPlaceholder nombre="Inspector" /> : null;
}

export function ExportDialogSlot(_props: {
  project: Project;
  busy: boolean;
  exportArtboard: SessionApi["exportArtboard"];
  onClose: () => void;
}): ReactNode {
  return null;
}

export function ImportCoverDialogSlot(_props: {
  busy: boolean;
  onElegir: (result: SearchResult, templateId: string) => void;
  onClose: () => void;
}): ReactNode {
  return null;
}
