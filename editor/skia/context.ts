// Kept apart from the runtime's loading, so that the renderers it fetches later can name them.
import type { CanvasKit, TypefaceFontProvider } from "canvaskit-wasm";
import type { ImageStore } from "../render";

/** The graphics library and the fonts (four Inter faces, the emoji face); one for the whole run. */
export interface GraphicsRuntime {
  ck: CanvasKit;
  fontMgr: TypefaceFontProvider;
}

/** What every offscreen render is given; `images` is always the shared store in the program. */
export interface RenderContext extends GraphicsRuntime {
  images: ImageStore;
}
