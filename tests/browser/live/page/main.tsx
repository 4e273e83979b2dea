// A document with the live canvas mounted over it, and an offscreen render of the same artboard
// for the test to compare with.
import { useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import type { Artboard, Project } from "../../../../editor/model";
import { sharedImageStore } from "../../../../editor/render";
import {
  loadSkia,
  renderContextOf,
  renderFramePixels,
  setGpuCanvases,
  useLiveCanvas,
} from "../../../../editor/skia";
import { referenceCard } from "../../../../editor/skia/referenceCard";

declare global {
  interface Window {
    /** The offscreen frame at time 0 and the given size, RGBA unpremultiplied. */
    offscreenPixels(width: number, height: number): number[];
    /** Gives the live canvas a new render size. */
    resizeLive(width: number, height: number): void;
    liveError(): string | null;
    /** Which kind of surface the live canvas got. */
    liveSurface(): "gpu" | "software";
  }
}

function LiveCard({ project, artboard }: { project: Project; artboard: Artboard }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [{ width, height }, setSize] = useState({ width: 360, height: 450 });
  useEffect(() => {
    window.resizeLive = (w, h) => setSize({ width: w, height: h });
  }, []);
  const error = useLiveCanvas(canvas, project, artboard, width, height, 0);
  return (
    <main style={{ position: "relative", width, height }}>
      <p style={{ position: "absolute", margin: 0 }}>Texto del documento bajo el lienzo</p>
      <canvas
        ref={canvas}
        width={width}
        height={height}
        style={{ position: "absolute", left: 0, top: 0, width, height }}
      />
      <output id="error">{error ?? ""}</output>
    </main>
  );
}

// "?software" takes WebGL away, so the loop must fall back to a software surface.
if (new URLSearchParams(location.search).has("software")) {
  type GetContext = (this: HTMLCanvasElement, kind: string, ...rest: unknown[]) => unknown;
  const getContext = HTMLCanvasElement.prototype.getContext as unknown as GetContext;
  const withoutWebGl: GetContext = function (kind, ...rest) {
    return kind.startsWith("webgl") ? null : getContext.call(this, kind, ...rest);
  };
  HTMLCanvasElement.prototype.getContext =
    withoutWebGl as unknown as typeof HTMLCanvasElement.prototype.getContext;
}

if (new URLSearchParams(location.search).has("cpu")) setGpuCanvases(false);

const runtime = await loadSkia();
const { project, artboard } = referenceCard(runtime.ck, sharedImageStore);

window.offscreenPixels = (width, height) =>
  Array.from(renderFramePixels(renderContextOf(runtime), project, artboard, width, height, 0)!);

window.liveError = () => document.getElementById("error")!.textContent || null;
window.liveSurface = () =>
  document.querySelector("canvas")!.getContext("2d") ? "software" : "gpu";

createRoot(document.getElementById("raiz")!).render(
  <LiveCard project={project} artboard={artboard} />,
);
