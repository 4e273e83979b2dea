// Exports through the desktop host with the real renderers, written into a fake folder and read
// back by ImageMagick and gifsicle.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createProject } from "../model";
import { createPlatform } from "../platform";
import { FakeBridge } from "../platform/testing";
import { DesktopHost } from "../project";
import { createImageStore } from "../render";
import { desktopExportTools } from "./desktopTools";
import { encodeGif } from "./gif/encodeGif";
import { gifsicleInfo, withGifFile } from "./gif/testing";
import type { ExportPlan, ExportRequest } from "./plan";

const FOLDER = "/home/ana/Exportar";

async function setup() {
  const bridge = await new FakeBridge().prepare();
  await bridge.files.mkdir(FOLDER, true);
  const host = new DesktopHost<ExportRequest, ExportPlan>({
    platform: createPlatform(bridge),
    images: createImageStore(),
    // Node has no workers: the same encoder, on this thread.
    exportTools: { ...desktopExportTools, encodeGifInWorker: async (f, s) => encodeGif(f, s) },
  });
  return { bridge, host };
}

/** ImageMagick's reading of a file: format, size and, for JPEG, its estimated quality. */
function identify(bytes: Uint8Array): string {
  const dir = mkdtempSync(join(tmpdir(), "vantile-still-"));
  try {
    const path = join(dir, "f");
    writeFileSync(path, bytes);
    return execFileSync("identify", ["-format", "%m %w %h %Q", path], { encoding: "utf8" });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe("exporting through the desktop host", () => {
  it.each<[ExportRequest, string, string]>([
    [
      { format: "png", ratio: { a: 5, b: 4 }, orientation: "vertical", longestSide: 250 },
      "Disco 200x250.png",
      "PNG 200 250",
    ],
    [
      {
        format: "jpeg",
        ratio: { a: 1, b: 1 },
        orientation: "vertical",
        longestSide: 64,
        quality: 0.7,
      },
      "Disco 64x64.jpg",
      "JPEG 64 64 70",
    ],
    [
      { format: "webp", ratio: { a: 191, b: 100 }, orientation: "horizontal", longestSide: 191 },
      "Disco 191x100.webp",
      "WEBP 191 100",
    ],
  ])("writes %j as %s", async (request, name, identified) => {
    const { bridge, host } = await setup();
    bridge.dialogAnswers.push(FOLDER);
    const project = createProject({ name: "Disco" });
    const result = await host.exportArtboard(project, project.artboards[0], request, () => {});
    expect(result?.path).toBe(`${FOLDER}/${name}`);
    const bytes = await bridge.files.read(result!.path);
    expect(result?.bytes).toBe(bytes!.length);
    expect(identify(bytes!)).toMatch(new RegExp(`^${identified}`));
  });

  it("writes an animated GIF with every frame and reports its progress", async () => {
    const { bridge, host } = await setup();
    bridge.dialogAnswers.push(FOLDER);
    const project = createProject({ name: "Loop" });
    const progress: string[] = [];
    const result = await host.exportArtboard(
      project,
      project.artboards[0],
      {
        format: "gif",
        ratio: { a: 1, b: 1 },
        orientation: "vertical",
        longestSide: 48,
        fps: 10,
        loopDurationMs: 500,
      },
      (p) => progress.push(p.kind === "pintando" ? `${p.done}/${p.total}` : p.kind),
    );
    expect(progress).toEqual(["1/5", "2/5", "3/5", "4/5", "5/5", "codificando"]);
    const bytes = (await bridge.files.read(result!.path))!;
    withGifFile(bytes, (path) => {
      const info = gifsicleInfo(path);
      expect(info).toContain("5 images");
      expect(info).toContain("logical screen 48x48");
      expect(info).toContain("loop forever");
    });
  });

  it("never replaces an existing file: it takes the first free numbered name and says so", async () => {
    const { bridge, host } = await setup();
    const taken = `${FOLDER}/Disco 16x16.png`;
    await bridge.files.write(taken, Uint8Array.of(1), false);
    await bridge.files.write(`${FOLDER}/Disco 16x16 (2).png`, Uint8Array.of(2), false);
    bridge.dialogAnswers.push(FOLDER);
    const project = createProject({ name: "Disco" });
    const request: ExportRequest = {
      format: "png",
      ...{ ratio: { a: 1, b: 1 } },
      orientation: "vertical",
      longestSide: 16,
    };
    const result = await host.exportArtboard(project, project.artboards[0], request, () => {});
    expect(result?.path).toBe(`${FOLDER}/Disco 16x16 (3).png`);
    expect(result?.takenName).toBe("Disco 16x16.png");
    expect(await bridge.files.read(taken)).toEqual(Uint8Array.of(1));
    const grants = bridge.calls.filter((c) => c.key === "allow_export_file").map((c) => c.args);
    expect(grants).toHaveLength(3);
  });

  it("writes nothing when the export is blocked", async () => {
    const { bridge, host } = await setup();
    bridge.dialogAnswers.push(FOLDER);
    const project = createProject({ name: "Disco" });
    const request: ExportRequest = {
      format: "gif",
      ratio: { a: 1, b: 1 },
      orientation: "vertical",
      longestSide: 2000,
    };
    await expect(
      host.exportArtboard(project, project.artboards[0], request, () => {}),
    ).rejects.toThrow(/^Un animado de 2000×2000/);
    expect(bridge.calls.some((c) => c.key === "allow_export_file")).toBe(false);
  });
});
