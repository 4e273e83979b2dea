import type { ReactNode } from "react";
import {
  CanvasSlot,
  FormatsBarSlot,
  RightPanelSlot,
  SidebarSlot,
  TimelineSlot,
  type EditorRegionProps,
} from "./slots";

/** The working area: sidebar, the boards column and the right-hand panel. */
export function EditorScreen(props: EditorRegionProps): ReactNode {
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
}
