import type { CanvasKit } from "canvaskit-wasm";
import { fitInk } from "./fit";
import { placePathData } from "./pathData";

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
  const surface = ck.MakeSurface(width, height);
  if (!surface) throw new Error(`No ${width} × ${height} raster surface`);
  const path = ck.Path.MakeFromSVGString(placed);
  const paint = new ck.Paint();
  try {
    if (!path) throw new Error(`Path data does not parse: ${placed.slice(0, 40)}…`);
    path.setFillType(evenOdd ? ck.FillType.EvenOdd : ck.FillType.Winding);
    paint.setAntiAlias(true);
    paint.setColor(ck.parseColorString(color));
    const canvas = surface.getCanvas();
    canvas.clear(ck.TRANSPARENT);
    canvas.drawPath(path, paint);
    surface.flush();
    const image = surface.makeImageSnapshot();
    const png = image.encodeToBytes(ck.ImageFormat.PNG);
    image.delete();
    if (!png) throw new Error(`Could not encode a ${width} × ${height} PNG`);
    return png;
  } finally {
    paint.delete();
    path?.delete();
    surface.delete();
  }
}
