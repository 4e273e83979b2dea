import { useCallback, useEffect, useRef, useState } from "react";
import type { InventoryEntry } from "../../project";

export type InventoryLoad =
  | { kind: "loading" }
  | { kind: "ready"; entries: InventoryEntry[] }
  | { kind: "failed"; message: string };

/**
 * Loads the inventory whenever `key` changes or `reload` is called, once `enabled`. An answer is
 * shown unless a newer request has already answered; answers after the caller went away are
 * dropped.
 */
export function useInventory(
  load: () => Promise<InventoryEntry[]>,
  key: unknown,
  enabled = true,
): [InventoryLoad, () => void] {
  const [state, setState] = useState<InventoryLoad>({ kind: "loading" });
  const [round, setRound] = useState(0);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  // The session's member changes with every snapshot; only `key` and `round` ask for a load.
  const latest = useRef(load);
  latest.current = load;
  const asked = useRef(0);
  const shown = useRef(0);
  const mounted = useRef(true);
  // The first load starts while the screen first renders, not once it is on the page: that
  // first render can take a while, and the answer is on its way meanwhile.
  const [early] = useState(() => {
    if (!enabled) return null;
    const pending = load();
    pending.catch(() => {}); // taken by the first effect, which reports a failure
    return pending;
  });
  const earlyTaken = useRef(false);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    if (!enabled) return;
    const seq = ++asked.current;
    const take = (next: InventoryLoad) => {
      if (!mounted.current || seq < shown.current) return;
      shown.current = seq;
      setState(next);
    };
    const pending = early && !earlyTaken.current ? early : latest.current();
    earlyTaken.current = true;
    pending.then(
      (entries) => take({ kind: "ready", entries }),
      (failure: unknown) =>
        take({
          kind: "failed",
          message: failure instanceof Error ? failure.message : String(failure),
        }),
    );
  }, [key, round, enabled]);
  return [state, reload];
}
