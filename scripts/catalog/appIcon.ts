import type { CanvasKit } from "canvaskit-wasm";
import { drawPng } from "./raster";

// Vantile's own mark: a light "V" under a small coral tile, on a dark rounded square.
const GRID = 1024;
const LAYERS: readonly { d: string; color: string }[] = [
  {
    d: "M224 0H800A224 224 0 0 1 1024 224V800A224 224 0 0 1 800 1024H224A224 224 0 0 1 0 800V224A224 224 0 0 1 224 0Z",
    color: "#15121f",
  },
  { d: "M232 320H380L512 668L644 320H792L592 808H432Z", color: "#f5f1ff" },
  { d: "M512 132L588 208L512 284L436 208Z", color: "#ff5a7a" },
];

export function appIconSvg(): string {
  const paths = LAYERS.map((l) => `  <path fill="${l.color}" d="${l.d}"/>`).join("\n");
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${GRID} ${GRID}">\n${paths}\n</svg>\n`;
}

export function appIconPng(ck: CanvasKit, size: number): Uint8Array {
  const failure = `Could not encode the ${size}-pixel application icon`;
  return drawPng(ck, size, size, failure, (canvas, paint) => {
    canvas.scale(size / GRID, size / GRID);
    for (const layer of LAYERS) {
      const path = ck.Path.MakeFromSVGString(layer.d);
      if (!path) throw new Error(`Application icon path does not parse: ${layer.d}`);
      paint.setColor(ck.parseColorString(layer.color));
      canvas.drawPath(path, paint);
      path.delete();
    }
  });
}

/** A Windows icon whose images are PNG-compressed, as Windows Vista and later read them. */
export function icoFile(images: readonly { size: number; png: Uint8Array }[]): Uint8Array {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const at = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, at);
    header.writeUInt8(size >= 256 ? 0 : size, at + 1);
    header.writeUInt16LE(1, at + 4);
    header.writeUInt16LE(32, at + 6);
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((i) => Buffer.from(i.png))]);
}

/** An Apple icon file of PNG entries (types icp4, icp5, ic07, ic08, ic09 by size). */
export function icnsFile(images: readonly { size: number; png: Uint8Array }[]): Uint8Array {
  const TYPES: Record<number, string> = {
    16: "icp4",
    32: "icp5",
    128: "ic07",
    256: "ic08",
    512: "ic09",
  };
  const chunks = images.map(({ size, png }) => {
    const type = TYPES[size];
    if (!type) throw new Error(`No icns entry type for ${size} pixels`);
    const head = Buffer.alloc(8);
    head.write(type, 0, "ascii");
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, Buffer.from(png)]);
  });
  const head = Buffer.alloc(8);
  head.write("icns", 0, "ascii");
  head.writeUInt32BE(8 + chunks.reduce((n, c) => n + c.length, 0), 4);
  return Buffer.concat([head, ...chunks]);
}

/** The application icon in the forms the packaging and the window ask for. */
export function appIconOutputs(ck: CanvasKit): Map<string, string | Uint8Array> {
  const png = new Map([16, 32, 48, 128, 256, 512].map((s) => [s, appIconPng(ck, s)]));
  const pick = (...sizes: number[]) => sizes.map((size) => ({ size, png: png.get(size)! }));
  return new Map<string, string | Uint8Array>([
    ["assets/app/vantile.svg", appIconSvg()],
    ["assets/app/icons/32x32.png", png.get(32)!],
    ["assets/app/icons/128x128.png", png.get(128)!],
    ["assets/app/icons/128x128@2x.png", png.get(256)!],
    ["assets/app/icons/icon.ico", icoFile(pick(16, 32, 48, 256))],
    ["assets/app/icons/icon.icns", icnsFile(pick(16, 32, 128, 256, 512))],
  ]);
}
