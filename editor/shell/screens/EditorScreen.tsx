import type { ReactNode } from "react";
import { memo, useLayoutEffect, useMemo, useRef, useState } from "react";
import {
  CanvasSlot,
  FormatsBarSlot,
  RightPanelSlot,
  SidebarSlot,
  TimelineSlot,
  type EditorRegionProps,
} from "./editorSlots";
import type { Artboard, Id, Project } from "../../model";
import type { SessionApi } from "../session";
import { RegionBoundary } from "../kit";

/** What the regions beside the canvas read of the session. */
interface Held {
  readonly session: SessionApi;
  readonly project: Project;
  readonly artboard: Artboard;
}

/**
 * The working area: sidebar, the boards column and the right-hand panel. The root screen hands
 * new handlers at each of its renders; they reach the regions through stable forwarders. While
 * the canvas holds the pointer for a drag, every step is an edit of the document that only the
 * canvas and the right-hand panel show: the sidebar, the formats bar and the timeline keep the
 * document as the drag found it (nothing of theirs can be clicked meanwhile) and catch up once
 * it ends.
 */
export function EditorScreen(props: EditorRegionProps): ReactNode {
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const [held, setHeld] = useState<Held | null>(null);
  const handlers = useMemo(
    () => ({
      onZoom: (zoom: number) => latest.current.onZoom(zoom),
      onEditText: (id: Id) => latest.current.onEditText(id),
      onSoltar: (data: DataTransfer, point: { x: number; y: number }) =>
        latest.current.onSoltar(data, point),
      onImportar: () => latest.current.onImportar(),
      onGesture: (live: boolean) => {
        const { session, project, artboard } = latest.current;
        setHeld(live ? { session, project, artboard } : null);
      },
    }),
    [],
  );
  return <Workspace {...props} {...handlers} held={held} />;
}

type WorkspaceProps = EditorRegionProps & {
  onGesture: (live: boolean) => void;
  held: Held | null;
};

const Workspace = memo(function Workspace({ held, ...props }: WorkspaceProps): ReactNode {
  const beside = held ?? props;
  return (
    <div className="workspace">
      <aside className="sidebar">
        <SidebarRegion
          session={beside.session}
          project={beside.project}
          artboard={beside.artboard}
          onImportar={props.onImportar}
        />
      </aside>
      <section className="boards">
        <FormatsBarRegion
          session={beside.session}
          project={beside.project}
          artboard={beside.artboard}
          zoom={props.zoom}
          onZoom={props.onZoom}
        />
        {/* One canvas for every artboard: its graphics context outlives a change of format. */}
        <RegionBoundary region="el lienzo">
          <CanvasSlot {...props} />
        </RegionBoundary>
        <TimelineRegion
          session={beside.session}
          project={beside.project}
          artboard={beside.artboard}
          clock={props.clock}
        />
      </section>
      <aside className="panel-derecho">
        <RegionBoundary region="el panel de propiedades">
          <RightPanelSlot {...props} />
        </RegionBoundary>
      </aside>
    </div>
  );
});

/** A region beside the canvas under its own boundary; it draws again only when its props change. */
function region<P extends object>(name: string, Slot: (props: P) => ReactNode) {
  return memo(function Region(props: P) {
    return (
      <RegionBoundary region={name}>
        <Slot {...props} />
      </RegionBoundary>
    );
  });
}

const SidebarRegion = region("el panel lateral", SidebarSlot);
const FormatsBarRegion = region("la barra de formatos", FormatsBarSlot);
const TimelineRegion = region("la línea de tiempo", TimelineSlot);
