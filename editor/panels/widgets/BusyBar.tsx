import { memo, useEffect, useState } from "react";

// Work that ends sooner (an undo, most edits) shows no bar: a bar that comes and goes within a
// frame or two only flickers, and it costs those frames their paint.
const SHOW_AFTER_MS = 200;

/** A thin indeterminate bar across the top of the window while something is under way. */
export const BusyBar = memo(function BusyBar({ visible }: { visible: boolean }) {
  const [due, setDue] = useState(false);
  useEffect(() => {
    if (!visible) return;
    const timer = setTimeout(() => setDue(true), SHOW_AFTER_MS);
    return () => {
      clearTimeout(timer);
      setDue(false);
    };
  }, [visible]);
  if (!visible || !due) return null;
  return (
    <div className="ocupado" role="progressbar" aria-label="Trabajando">
      <span />
    </div>
  );
});
