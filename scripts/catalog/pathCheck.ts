import type { CanvasKit } from "canvaskit-wasm";

export interface Bounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The tight bounds of path data as Skia reads it; null when Skia rejects it. */
export function skiaBounds(ck: CanvasKit, d: string): Bounds | null {
  const path = ck.Path.MakeFromSVGString(d);
  if (!path) return null;
  try {
    const [left, top, right, bottom] = path.computeTightBounds() as unknown as number[];
    return { left: left!, top: top!, right: right!, bottom: bottom! };
  } finally {
    path.delete();
  }
}
