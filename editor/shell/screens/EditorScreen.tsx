import type { ReactNode } from "react";
import { memo, useLayoutEffect, useMemo, useRef } from "react";
import {
  CanvasSlot,
  FormatsBarSlot,
  RightPanelSlot,
  SidebarSlot,
  TimelineSlot,
  type EditorRegionProps,
} from "./editorSlots";
import type { Id } from "../../model";
import { RegionBoundary } from "../kit";

/**
 * The working area: sidebar, the boards column and the right-hand panel. The root screen hands
 * new handlers at each of its renders; they reach the regions through stable forwarders, so a
 * root render that changes nothing the regions show (and none does during a drag) stops here.
 */
export function EditorScreen(props: EditorRegionProps): ReactNode {
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const handlers = useMemo(
    () => ({
      onZoom: (zoom: number) => latest.current.onZoom(zoom),
      onEditText: (id: Id) => latest.current.onEditText(id),
      onSoltar: (data: DataTransfer, point: { x: number; y: number }) =>
        latest.current.onSoltar(data, point),
      onImportar: () => latest.current.onImportar(),
    }),
    [],
  );
  return <Workspace {...props} {...handlers} />;
}

const Workspace = memo(function Workspace(props: EditorRegionProps): ReactNode {
  return (
    <div className="workspace">
      <aside className="sidebar">
        <RegionBoundary region="el panel lateral">
          <SidebarSlot {...props} />
        </RegionBoundary>
      </aside>
      <section className="boards">
        <RegionBoundary region="la barra de formatos">
          <FormatsBarSlot {...props} />
        </RegionBoundary>
        {/* One canvas for every artboard: its graphics context outlives a change of format. */}
        <RegionBoundary region="el lienzo">
          <CanvasSlot {...props} />
        </RegionBoundary>
        <RegionBoundary region="la línea de tiempo">
          <TimelineSlot {...props} />
        </RegionBoundary>
      </section>
      <aside className="panel-derecho">
        <RegionBoundary region="el panel de propiedades">
          <RightPanelSlot {...props} />
        </RegionBoundary>
      </aside>
    </div>
  );
});
