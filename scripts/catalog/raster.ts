import type { Canvas, CanvasKit, Paint } from "canvaskit-wasm";
import { fitInk } from "./fit";
import { placePathData } from "./pathData";

/**
 * A PNG of `draw` on a transparent width × height 8-bit RGBA canvas, given one anti-aliased paint;
 * `failure` is the error when encoding fails.
 */
export function drawPng(
  ck: CanvasKit,
  width: number,
  height: number,
  failure: string,
  draw: (canvas: Canvas, paint: Paint) => void,
): Uint8Array {
  const surface = ck.MakeSurface(width, height);
  if (!surface) throw new Error(`No ${width} × ${height} raster surface`);
  const paint = new ck.Paint();
  try {
    paint.setAntiAlias(true);
    const canvas = surface.getCanvas();
    canvas.clear(ck.TRANSPARENT);
    draw(canvas, paint);
    surface.flush();
    const image = surface.makeImageSnapshot();
    const png = image.encodeToBytes(ck.ImageFormat.PNG);
    image.delete();
    if (!png) throw new Error(failure);
    return png;
  } finally {
    paint.delete();
    surface.delete();
  }
}

/** The path filled in one colour, fitted and centred, on a transparent 8-bit RGBA canvas. */
export function renderPathPng(
  ck: CanvasKit,
  d: string,
  color: string,
  width: number,
  height: number,
  evenOdd = false,
): Uint8Array {
  const placed = placePathData(d, fitInk(ck, d, width, height));
  return drawPng(
    ck,
    width,
    height,
    `Could not encode a ${width} × ${height} PNG`,
    (canvas, paint) => {
      const path = ck.Path.MakeFromSVGString(placed);
      if (!path) throw new Error(`Path data does not parse: ${placed.slice(0, 40)}…`);
      try {
        path.setFillType(evenOdd ? ck.FillType.EvenOdd : ck.FillType.Winding);
        paint.setColor(ck.parseColorString(color));
        canvas.drawPath(path, paint);
      } finally {
        path.delete();
      }
    },
  );
}
