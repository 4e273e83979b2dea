import { useEffect, useRef } from "react";

/**
 * While active, a press outside the attached element or the Escape key calls the latest onClose.
 * Returns the handle to attach to the element that counts as inside.
 */
export function useClickOutside<T extends HTMLElement = HTMLElement>(
  active: boolean,
  onClose: () => void,
) {
  const inside = useRef<T | null>(null);
  const latest = useRef(onClose);
  useEffect(() => {
    latest.current = onClose;
  });
  useEffect(() => {
    if (!active) return;
    const press = (event: PointerEvent) => {
      const target = event.target;
      if (inside.current && target instanceof Node && inside.current.contains(target)) return;
      latest.current();
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") latest.current();
    };
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", key, true);
    return () => {
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", key, true);
    };
  }, [active]);
  return inside;
}
