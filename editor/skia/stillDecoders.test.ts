// Encoded stills must open in other programs, not only in the library that wrote them: each is
// read back by the reference decoder of its format (libpng's checker, libjpeg-turbo, libwebp).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createProject } from "../model";
import { sharedImageStore } from "../render";
import { renderStill } from "./offscreen";
import type { RenderContext } from "./runtime";
import { loadSkia } from "./runtime";

let context: RenderContext;
let folder: string;

beforeAll(async () => {
  const { ck, fontMgr } = await loadSkia();
  context = { ck, fontMgr, images: sharedImageStore };
  folder = mkdtempSync(join(tmpdir(), "vantile-stills-"));
});

afterAll(() => rmSync(folder, { recursive: true, force: true }));

/** Width and height from the header of a binary PPM ("P6 <w> <h> 255\n…"). */
function ppmSize(ppm: Buffer): [number, number] {
  const [magic, width, height] = ppm.subarray(0, 32).toString("latin1").split(/\s+/);
  expect(magic).toBe("P6");
  return [Number(width), Number(height)];
}

describe("stills read by the formats' reference decoders", () => {
  const project = createProject({
    ratio: { a: 4, b: 3 },
    orientation: "horizontal",
    background: {
      type: "gradient",
      gradient: {
        kind: "radial",
        angle: 0,
        stops: [
          { color: "#ffcc00", offset: 0 },
          { color: "#3300ff", offset: 1 },
        ],
      },
    },
  });
  const artboard = project.artboards[0]!;

  it.each([
    ["png", "PNG", null, 320, 240],
    ["jpeg", "JPEG", 0.85, 321, 241],
    ["webp", "WebP", 0.8, 200, 150],
  ] as const)("%s at %i × %i", (id, label, quality, width, height) => {
    const bytes = renderStill(context, project, artboard, {
      width,
      height,
      format: { id, label },
      quality,
    });
    const file = join(folder, `still.${id}`);
    writeFileSync(file, bytes);
    if (id === "png") {
      const report = execFileSync("pngcheck", ["-v", file]).toString();
      expect(report).toContain(`${width} x ${height} image, 32-bit RGB+alpha`);
      expect(report).toMatch(/No errors detected/);
    } else if (id === "jpeg") {
      expect(ppmSize(execFileSync("djpeg", ["-pnm", file]))).toEqual([width, height]);
    } else {
      const out = join(folder, "still.ppm");
      execFileSync("dwebp", [file, "-ppm", "-o", out], { stdio: "pipe" });
      expect(execFileSync("webpinfo", [file]).toString()).toMatch(/Format: Lossy/);
      expect(ppmSize(readFileSync(out))).toEqual([width, height]);
    }
  });
});
