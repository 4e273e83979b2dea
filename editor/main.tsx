/// <reference types="vite/client" />
import "./main.css";
import { createRoot } from "react-dom/client";
import { ConfirmProvider, ToastProvider } from "./shell";
import { App, preloadFonts, RescueBoundary } from "./shell/screens";
import { softwareGl } from "./platform";
import { loadSkiaModule, setGpuCanvases } from "./skia";

declare global {
  interface Window {
    // Set by the native host's test-only automation mode.
    __VANTILE_AUTOMATION__?: boolean;
    __VANTILE_SKIA_CHECK__?: Promise<SkiaCheck>;
  }
}

export interface SkiaCheck {
  ok: boolean;
  // RGBA of the canvas centre after drawing, or the failure's message.
  centre?: number[];
  error?: string;
}

// Draws one filled square with Skia into a canvas outside the interface and reads back its
// centre pixel: the whole-program test's proof that the graphics library runs in the web view.
async function drawWithSkia(): Promise<SkiaCheck> {
  const canvas = document.createElement("canvas");
  try {
    // The program's own instance: a second one would compile the module again beside it.
    const ck = await loadSkiaModule();
    canvas.width = 64;
    canvas.height = 64;
    canvas.id = "skia-check";
    canvas.hidden = true;
    document.body.append(canvas);
    const surface = ck.MakeSWCanvasSurface(canvas);
    if (!surface) return { ok: false, error: "no se pudo crear la superficie" };
    const paint = new ck.Paint();
    paint.setColor(ck.Color(88, 89, 146, 1));
    surface.getCanvas().drawRect(ck.LTRBRect(8, 8, 56, 56), paint);
    surface.flush();
    paint.delete();
    const pixel = canvas.getContext("2d")?.getImageData(32, 32, 1, 1).data;
    surface.delete();
    return { ok: true, centre: pixel ? Array.from(pixel) : [] };
  } catch (e) {
    return { ok: false, error: e instanceof Error ? e.message : String(e) };
  } finally {
    canvas.remove();
  }
}

// A software WebGL costs more than the library's own CPU painting, and compiles its shaders on
// the page's thread.
setGpuCanvases(!softwareGl());
preloadFonts();
const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <RescueBoundary>
      <ToastProvider>
        <ConfirmProvider>
          <App />
        </ConfirmProvider>
      </ToastProvider>
    </RescueBoundary>,
  );
}
if (window.__VANTILE_AUTOMATION__) window.__VANTILE_SKIA_CHECK__ = drawWithSkia();
