import { memo } from "react";

/** A thin indeterminate bar across the top of the window while something is under way. */
export const BusyBar = memo(function BusyBar({ visible }: { visible: boolean }) {
  if (!visible) return null;
  return (
    <div className="ocupado" role="progressbar" aria-label="Trabajando">
      <span />
    </div>
  );
});
