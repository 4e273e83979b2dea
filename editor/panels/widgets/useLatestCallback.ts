import { useLayoutEffect, useRef, useState } from "react";

/**
 * A function that stays the same object for the component's life and calls the newest `fn`.
 * A field drawn again with the same value but a new handler (every edit hands new ones) can then
 * skip its render, which in React 19 would write the input's `name` and `type` again each time,
 * while a change it reports still acts on the newest document.
 */
export function useLatestCallback<A extends unknown[], R>(
  fn: (...args: A) => R,
): (...args: A) => R {
  const latest = useRef(fn);
  useLayoutEffect(() => {
    latest.current = fn;
  });
  const [stable] = useState(
    () =>
      (...args: A) =>
        latest.current(...args),
  );
  return stable;
}
