import type { ReactNode } from "react";
import type { DriveAccountInfo } from "../driveTypes";

/** The signed-in account: its address, or its name when Google gave no address. */
export function AccountLabel({ cuenta }: { cuenta: DriveAccountInfo | null }): ReactNode {
  const label = cuenta?.emailAddress ?? cuenta?.displayName ?? null;
  if (!cuenta || !label) return null;
  return (
    <span className="cuenta" title={cuenta.displayName ?? undefined}>
      {label}
    </span>
  );
}
