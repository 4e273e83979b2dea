import CanvasKitInit from "canvaskit-wasm/full";
import type { CanvasKit } from "canvaskit-wasm";
import { join } from "node:path";
import { packageDir } from "./sources";

let loading: Promise<CanvasKit> | null = null;

/** The full CanvasKit build, loaded once per process. */
export function loadCanvasKit(): Promise<CanvasKit> {
  loading ??= CanvasKitInit({
    locateFile: (file: string) => join(packageDir("canvaskit-wasm"), "bin", "full", file),
  });
  return loading;
}
