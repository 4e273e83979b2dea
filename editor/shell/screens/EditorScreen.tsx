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
        <SidebarSlot {...props} />
      </aside>
      <section className="boards">
        <FormatsBarSlot {...props} />
        {/* A new canvas for each artboard: its loop and surface belong to one artboard. */}
        <CanvasSlot key={props.artboard.id} {...props} />
        <TimelineSlot {...props} />
      </section>
      <aside className="panel-derecho">
        <RightPanelSlot {...props} />
      </aside>
    </div>
  );
});
