import { useEffect, useState, type ReactNode } from "react";
import { Icon, type SessionApi } from "../../shell";
import { badgeForStatus } from "../notices";

/** How long a new label stays written out before only the icon is left. */
export const BADGE_LABEL_MS = 4000;

/** The top bar's sync badge. */
export function DriveStatusBadge({ session }: { session: Pick<SessionApi, "drive"> }): ReactNode {
  const status = session.drive.status;
  const badge = status ? badgeForStatus(status) : null;
  const label = badge?.label ?? null;
  const [collapsed, setCollapsed] = useState(false);
  useEffect(() => {
    setCollapsed(false);
    if (label === null) return;
    const timer = setTimeout(() => setCollapsed(true), BADGE_LABEL_MS);
    return () => clearTimeout(timer);
  }, [label]);
  if (!badge) return null;
  return (
    <span
      className={`estado-drive ${badge.level}${collapsed ? " recogida" : ""}`}
      title={badge.label}
    >
      <Icon nombre={badge.glyph} tamano={18} />
      <span className="texto">{badge.label}</span>
    </span>
  );
}
