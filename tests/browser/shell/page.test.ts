// The program's own page as the build makes it: what the web view loads first.
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Rolldown } from "vite";
import { afterAll, beforeAll, expect, it } from "vitest";

let outDir: string;
let html: string;
let chunks: Rolldown.OutputChunk[];

beforeAll(async () => {
  outDir = await mkdtemp(join(tmpdir(), "vantile-page-"));
  const result = (await build({
    configFile: fileURLToPath(new URL("../../../vite.config.ts", import.meta.url)),
    logLevel: "error",
    build: { outDir, emptyOutDir: true },
  })) as Rolldown.RolldownOutput;
  chunks = result.output.filter((o): o is Rolldown.OutputChunk => o.type === "chunk");
  html = await readFile(join(outDir, "index.html"), "utf8");
}, 120_000);

afterAll(async () => {
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

it("loads one module script and the stylesheet from /assets/ into an empty root", async () => {
  expect(html).toMatch(/^<!doctype html>\s*<html lang="es">/i);
  expect(html).toContain('<meta charset="UTF-8" />');
  expect(html).toContain('<link rel="icon" type="image/svg+xml" href="/vantile.svg" />');
  expect(html).toContain(
    '<meta name="viewport" content="width=device-width, initial-scale=1.0" />',
  );
  expect(html).toContain("<title>Vantile</title>");
  expect(html).toMatch(/<body>\s*<div id="root"><\/div>\s*<\/body>/);
  const scripts = [...html.matchAll(/<script\b([^>]*)>/g)].map((m) => m[1]);
  expect(scripts).toHaveLength(1);
  expect(scripts[0]).toMatch(/type="module"/);
  expect(scripts[0]).toMatch(/src="\/assets\/[^"]+\.js"/);
  expect(html).toMatch(/<link rel="stylesheet"[^>]* href="\/assets\/[^"]+\.css">/);
  // No inline script: the content policy allows none.
  expect(html).not.toMatch(/<script(?![^>]*\bsrc=)[^>]*>/);
  const assets = await readdir(join(outDir, "assets"));
  for (const face of ["Inter-Regular", "Inter-Medium", "Inter-Bold", "Inter-ExtraBold"]) {
    expect(assets.some((f) => f.startsWith(face) && f.endsWith(".ttf"))).toBe(true);
  }
  expect(await readdir(outDir)).toContain("vantile.svg");
});

it("keeps the editor and the painter out of the first script, in chunks it imports later", () => {
  const editor = fileURLToPath(new URL("../../../editor/", import.meta.url));
  const holds = (chunk: Rolldown.OutputChunk, part: string) =>
    chunk.moduleIds.includes(editor + part);
  const welcome = ["shell/screens/App.tsx", "shell/screens/WelcomeScreen.tsx"];
  const editing = [
    "shell/screens/EditorScreen.tsx",
    "canvas/CanvasView.tsx",
    "panels/Sidebar.tsx",
    "panels/inspector/ElementInspector.tsx",
    "panels/timeline/Timeline.tsx",
    "panels/artboards/FormatsBar.tsx",
    "export/ExportDialog.tsx",
    "import/ImportCoverDialog.tsx",
  ];
  const entries = chunks.filter((c) => c.isEntry);
  expect(entries).toHaveLength(1);
  const first = entries[0]!;
  for (const part of welcome) expect(holds(first, part), part).toBe(true);
  for (const part of editing) expect(holds(first, part), part).toBe(false);
  const later = chunks.filter((c) => first.dynamicImports.includes(c.fileName));
  for (const part of editing)
    expect(
      later.some((c) => holds(c, part)),
      part,
    ).toBe(true);
  // What only drawing needs (the painter, the sticker and brand shapes, the inline pictures)
  // comes with the graphics runtime or the first drawing, not before the welcome screen.
  const drawing = [
    "skia/skiaPainter.ts",
    "skia/offscreen.ts",
    "render/paintElement.ts",
    "catalog/twemojiShapes.generated.ts",
    "catalog/brandShapes.generated.ts",
    "catalog/rasterInline.generated.ts",
  ];
  for (const part of drawing) {
    expect(holds(first, part), part).toBe(false);
    expect(
      chunks.some((c) => c !== first && holds(c, part)),
      part,
    ).toBe(true);
  }
});
