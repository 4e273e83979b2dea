import type { RefObject } from "react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { Artboard, Project } from "../model";
import type { LiveFrame } from "./liveLoop";
import { startLiveLoop } from "./liveLoop";

/**
 * Paints the artboard into the view's canvas on every animation frame while the view is shown.
 * Changing the project, artboard, time or render size never restarts the loop (each frame reads
 * the newest). Answers the loop's error text, or null while it works.
 */
export function useLiveCanvas(
  canvas: RefObject<HTMLCanvasElement | null>,
  project: Project,
  artboard: Artboard,
  width: number,
  height: number,
  timeMs: number,
): string | null {
  const [error, setError] = useState<string | null>(null);
  const latest = useRef<LiveFrame>({ project, artboard, timeMs, width, height });
  useLayoutEffect(() => {
    latest.current = { project, artboard, timeMs, width, height };
  });
  useEffect(() => {
    const element = canvas.current;
    if (element === null) return;
    const loop = startLiveLoop(element, () => latest.current, setError);
    return () => loop.stop();
  }, [canvas]);
  return error;
}
