import { useState } from "react";
import { TemplatesPanel } from "../import";
import type { Artboard, Background, Id, Project } from "../model";
import { DEFAULT_IMAGE_EFFECTS } from "../model";
import type { SessionApi } from "../shell";
import { Icon, RegionBoundary } from "../shell";
import { GalleryPanel } from "./gallery/GalleryPanel";
import { HistoryPanel } from "./history/HistoryPanel";
import { LayersPanel } from "./layers/LayersPanel";
import type { SidebarTabId } from "./sidebarTabs";
import { SIDEBAR_TABS } from "./sidebarTabs";

/** An image as the background: an image background keeps its fit and effects. */
export function imageBackground(background: Background, assetId: Id): Background {
  return background.type === "image"
    ? { ...background, assetId }
    : { type: "image", assetId, fit: "cover", effects: DEFAULT_IMAGE_EFFECTS };
}

export interface SidebarProps {
  session: SessionApi;
  project: Project;
  /** The active artboard. */
  artboard: Artboard;
  onImportar: () => void;
}

/** The left column: gallery, templates or change log, and the layers under them. */
export function Sidebar({ session, project, artboard, onImportar }: SidebarProps) {
  const [tab, setTab] = useState<SidebarTabId>("galeria");
  const background = artboard.background;
  const setFondo = (assetId: Id) =>
    session.updateArtboard(artboard.id, { background: imageBackground(background, assetId) });
  return (
    <>
      <div className="pestanas" role="tablist" aria-label="Paneles">
        {SIDEBAR_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={tab === t.id}
            className={tab === t.id ? "pestana activa" : "pestana"}
            onClick={() => setTab(t.id)}
          >
            <Icon nombre={t.icon} tamano={18} />
            <span>{t.label}</span>
          </button>
        ))}
      </div>
      {/* A failing tab leaves the tabs and the layers working; another tab starts afresh. */}
      <RegionBoundary key={tab} region="este panel">
        {tab === "galeria" && (
          <GalleryPanel
            project={project}
            busy={session.busy}
            edit={session.edit}
            select={session.select}
            onAddImage={() => void session.addImage()}
            onImportar={onImportar}
            onFondo={setFondo}
            fondoActual={background.type === "image" ? background.assetId : null}
          />
        )}
        {tab === "plantillas" && (
          <TemplatesPanel
            actual={project.templateId}
            hayCancion={project.release !== null}
            busy={session.busy}
            onPick={(id) => void session.applyTemplate(id)}
          />
        )}
        {tab === "registro" && (
          <HistoryPanel
            entries={session.historyEntries}
            savePoints={session.savePoints}
            busy={session.busy}
            onRestore={(id) => void session.restoreVersion(id)}
            onRename={(id, label) => void session.renameVersion(id, label)}
            onDelete={(id) => void session.deleteVersion(id)}
            readPreview={session.readVersionPreview}
          />
        )}
      </RegionBoundary>
      <RegionBoundary region="las capas">
        <LayersPanel
          project={project}
          artboard={artboard}
          selected={session.selected}
          selection={session.selection}
          select={session.select}
          onToggle={session.toggleSelect}
          onSelection={session.setSelection}
          edit={session.edit}
          busy={session.busy}
        />
      </RegionBoundary>
    </>
  );
}
