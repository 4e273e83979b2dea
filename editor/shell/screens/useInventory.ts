import { useCallback, useEffect, useRef, useState } from "react";
import type { InventoryEntry } from "../../project";

export type InventoryLoad =
  | { kind: "loading" }
  | { kind: "ready"; entries: InventoryEntry[] }
  | { kind: "failed"; message: string };

/**
 * Loads the inventory whenever `key` changes or `reload` is called; an answer that arrives
 * after a newer request, or after the caller went away, is dropped.
 */
export function useInventory(
  load: () => Promise<InventoryEntry[]>,
  key: unknown,
): [InventoryLoad, () => void] {
  const [state, setState] = useState<InventoryLoad>({ kind: "loading" });
  const [round, setRound] = useState(0);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  // The session's member changes with every snapshot; only `key` and `round` ask for a load.
  const latest = useRef(load);
  latest.current = load;
  useEffect(() => {
    let live = true;
    latest.current().then(
      (entries) => {
        if (live) setState({ kind: "ready", entries });
      },
      (failure: unknown) => {
        if (!live) return;
        const message = failure instanceof Error ? failure.message : String(failure);
        setState({ kind: "failed", message });
      },
    );
    return () => {
      live = false;
    };
  }, [key, round]);
  return [state, reload];
}
