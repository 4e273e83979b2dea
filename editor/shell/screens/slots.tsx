// The parts of the welcome screen and the window that other subsystems draw, each under one name
// here, with what the root screen hands it. The editor's regions are in `editorSlots.tsx`.
import { memo, type ReactNode } from "react";
import { ReleaseSearch } from "../../import";
import { DriveBanner, DrivePanel, DriveProjectList, DriveStatusBadge } from "../../cloud";
import type { DriveSessionApi, SearchResult, SessionApi } from "../session";

export function ReleaseSearchSlot({
  busy,
  onElegir,
}: {
  busy: boolean;
  onElegir: (result: SearchResult, templateId: string) => void;
}): ReactNode {
  return <ReleaseSearch busy={busy} onImport={onElegir} />;
}

export function DriveCard({ drive, busy }: { drive: DriveSessionApi; busy: boolean }): ReactNode {
  return <DrivePanel drive={drive} busy={busy} />;
}

export function DriveBadge({ drive }: { drive: DriveSessionApi }): ReactNode {
  return <DriveStatusBadge session={{ drive }} />;
}

export const DriveBannerSlot = memo(function DriveBannerSlot({
  drive,
  nombre,
  busy,
}: {
  drive: DriveSessionApi;
  nombre: string;
  busy: boolean;
}): ReactNode {
  return <DriveBanner drive={drive} projectName={nombre} busy={busy} />;
});

export function DriveProjectsSlot({
  session,
  onClose,
}: {
  session: SessionApi;
  onClose: () => void;
}): ReactNode {
  return <DriveProjectList session={session} onClose={onClose} />;
}
