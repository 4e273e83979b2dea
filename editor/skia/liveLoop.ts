import type { Surface } from "canvaskit-wasm";
import type { Artboard, Project } from "../model";
import { paintArtboard, sharedImageStore, type ImageStore } from "../render";
import { gpuCanvases } from "./canvasBackend";
import type { GraphicsRuntime } from "./runtime";
import { loadSkia } from "./runtime";
import { SkiaPainter } from "./skiaPainter";

/** What the loop paints on each frame: always the newest the view has given it. */
export interface LiveFrame {
  project: Project;
  artboard: Artboard;
  timeMs: number;
  /** The render size in pixels. */
  width: number;
  height: number;
}

export interface LiveLoop {
  stop(): void;
}

export const SURFACE_FAILURE = "La biblioteca gráfica no pudo crear la superficie del lienzo";

/** The error text of a failure: its message, or its text form when it is not an error object. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Repaints `read()` into the canvas on every animation frame until stopped: one graphics context
 * for the canvas's life (GPU, else software), one painter and one flush per frame, no dirty
 * tracking. A new render size (another format, another zoom) makes only a new surface on the same
 * context: making a GPU context costs far more than a frame.
 */
export function startLiveLoop(
  canvas: HTMLCanvasElement,
  read: () => LiveFrame,
  onError: (text: string) => void,
  load: () => Promise<GraphicsRuntime> = loadSkia,
): LiveLoop {
  let stopped = false;
  let frame = 0;
  let surface: CanvasSurface | null = null;

  const fail = (error: unknown) => {
    if (stopped) return;
    onError(errorText(error));
  };

  const start = (runtime: GraphicsRuntime) => {
    if (stopped) return;
    const first = read();
    resizeCanvas(canvas, first.width, first.height);
    const made = makeCanvasSurface(runtime, canvas);
    if (made === null) throw new Error(SURFACE_FAILURE);
    surface = made;
    const paintFrame = () => {
      frame = 0;
      if (stopped) return;
      try {
        paintInto(runtime, canvas, made, read(), sharedImageStore);
      } catch (error) {
        // A failing frame would fail again on the next one: stop asking for frames.
        fail(error);
        return;
      }
      frame = requestAnimationFrame(paintFrame);
    };
    paintFrame();
  };

  load().then(start).catch(fail);

  return {
    stop() {
      stopped = true;
      if (frame !== 0) cancelAnimationFrame(frame);
      frame = 0;
      surface?.release();
      surface = null;
    },
  };
}

/** A canvas outside the page, painted the way the live loop paints its own. */
export interface DetachedCanvas {
  /**
   * Paints one frame; answers a function that says whether the graphics context has drawn it,
   * to be asked again later rather than waited on.
   */
  paint(frame: LiveFrame, images: ImageStore): () => boolean;
  release(): void;
}

/**
 * A canvas that never shows, on its own graphics context, or null when no surface can be made.
 * A card painted into it has its shaders compiled (the driver keeps them past the context) and the
 * code that paints it run once, so the live canvas's first card does not wait for either; on the
 * CPU, its glyphs are rasterized too.
 */
export function detachedCanvas(runtime: GraphicsRuntime): DetachedCanvas | null {
  const canvas = document.createElement("canvas");
  const made = makeCanvasSurface(runtime, canvas);
  if (made === null) return null;
  // The context the library made. A fence tells when the GPU is done with a frame without
  // holding the page meanwhile, as reading a pixel back would; without fences, that read it is.
  const gl = made.gpu ? (canvas.getContext("webgl2") ?? canvas.getContext("webgl")) : null;
  const gl2 = gl !== null && "fenceSync" in gl ? gl : null;
  const pixel = new Uint8Array(4);
  let fence: WebGLSync | null = null;
  const dropFence = () => {
    if (fence !== null) gl2?.deleteSync(fence);
    fence = null;
  };
  return {
    paint(frame, images) {
      dropFence();
      paintInto(runtime, canvas, made, frame, images);
      fence = gl2?.fenceSync(gl2.SYNC_GPU_COMMANDS_COMPLETE, 0) ?? null;
      if (gl2 === null || fence === null) {
        gl?.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        return () => true;
      }
      gl2.flush();
      const mine = fence;
      return () => {
        if (fence !== mine) return true;
        if (gl2.getSyncParameter(mine, gl2.SYNC_STATUS) !== gl2.SIGNALED) return false;
        dropFence();
        return true;
      };
    },
    release: () => {
      dropFence();
      made.release();
    },
  };
}

/** One frame into the canvas's surface, on a new surface first when the canvas's size changed. */
function paintInto(
  { ck, fontMgr }: GraphicsRuntime,
  canvas: HTMLCanvasElement,
  made: CanvasSurface,
  { project, artboard, timeMs, width, height }: LiveFrame,
  images: ImageStore,
): void {
  if (canvas.width !== width || canvas.height !== height || made.stale) {
    resizeCanvas(canvas, width, height);
    if (!made.resize()) throw new Error(SURFACE_FAILURE);
  }
  // A software surface redraws unchanged images and gradients on the CPU every frame: keep
  // their finished pixels. The GPU redraws them cheaply.
  const painter = new SkiaPainter(ck, made.surface.getCanvas(), width, height, {
    images,
    fontMgr,
    cacheResults: !made.gpu,
  });
  paintArtboard(project, artboard, painter, { timeMs });
  made.surface.flush();
}

// Resizing a canvas clears it, so only when the size really changes.
function resizeCanvas(canvas: HTMLCanvasElement, width: number, height: number): void {
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
}

interface CanvasSurface {
  surface: Surface;
  gpu: boolean;
  /** The canvas changed size behind the surface's back (someone else set its attributes). */
  readonly stale: boolean;
  /** A new surface of the canvas's current size on the same context; false when none. */
  resize(): boolean;
  release(): void;
}

/**
 * A GPU surface on the canvas (unless canvases are set to the CPU), else a software one whose
 * pixels are put into it. Built step by step rather than with the library's one-call helper, which
 * on failure swaps the canvas element for a copy behind the interface's back.
 */
function makeCanvasSurface(
  { ck }: GraphicsRuntime,
  canvas: HTMLCanvasElement,
): CanvasSurface | null {
  let handle = 0;
  try {
    if (gpuCanvases()) handle = ck.GetWebGLContext(canvas);
  } catch {
    handle = 0;
  }
  if (handle > 0) {
    const gr = ck.MakeWebGLContext(handle);
    const onScreen = () =>
      gr === null
        ? null
        : ck.MakeOnScreenGLSurface(gr, canvas.width, canvas.height, ck.ColorSpace.SRGB);
    const first = onScreen();
    if (gr !== null && first !== null) {
      let made = first;
      let size = { width: canvas.width, height: canvas.height };
      return {
        get surface() {
          return made;
        },
        gpu: true,
        get stale() {
          return size.width !== canvas.width || size.height !== canvas.height;
        },
        resize() {
          const next = onScreen();
          if (next === null) return false;
          made.delete();
          made = next;
          size = { width: canvas.width, height: canvas.height };
          return true;
        },
        release() {
          made.delete();
          gr.delete();
          ck.deleteContext(handle);
        },
      };
    }
    gr?.delete();
    ck.deleteContext(handle);
  }
  // A canvas that holds a WebGL context cannot take a 2D one: then there is no surface at all.
  try {
    if (canvas.getContext("2d") === null) return null;
    const software = () => ck.MakeSWCanvasSurface(canvas);
    const first = software();
    if (first === null) return null;
    let made = first;
    let size = { width: canvas.width, height: canvas.height };
    return {
      get surface() {
        return made;
      },
      gpu: false,
      get stale() {
        return size.width !== canvas.width || size.height !== canvas.height;
      },
      resize() {
        const next = software();
        if (next === null) return false;
        made.dispose();
        made = next;
        size = { width: canvas.width, height: canvas.height };
        return true;
      },
      release: () => made.dispose(),
    };
  } catch {
    return null;
  }
}
