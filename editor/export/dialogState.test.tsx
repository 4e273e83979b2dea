import { renderToStaticMarkup } from "react-dom/server";
import { createProject, type Project } from "../model";
import { formatByteSize, formatDimensions, ToastProvider } from "../shell";
import {
  closingLine,
  exportDisabled,
  INITIAL_CHOICES,
  planView,
  presetById,
  progressText,
  requestFor,
  sizeDigits,
  summaryLine,
  takenNameNote,
  type ExportChoices,
} from "./dialogState";
import { ExportDialog } from "./ExportDialog";

const project: Project = { ...createProject({ name: "Disco" }), loopDurationMs: 2000 };
const choose = (patch: Partial<ExportChoices>) =>
  requestFor({ ...INITIAL_CHOICES, ...patch }, project);

describe("the export dialog's request", () => {
  it("starts from the cover preset as PNG at the preset's side", () => {
    expect(requestFor(INITIAL_CHOICES, project)).toEqual({
      format: "png",
      ratio: { a: 1, b: 1 },
      orientation: "vertical",
      longestSide: 3000,
      loopDurationMs: 2000,
    });
  });

  it.each<[Partial<ExportChoices>, object]>([
    [{ sizeText: "0" }, { longestSide: 3000 }],
    [{ sizeText: "5" }, { longestSide: 5 }],
    [{ format: "jpeg" }, { quality: 0.92 }],
    [{ format: "webp", quality: 0.5 }, { quality: 0.5 }],
    [
      { format: "gif", fps: 25, presetId: "ig-feed" },
      { fps: 25, ratio: { a: 5, b: 4 }, longestSide: 1350 },
    ],
  ])("%j asks for %j", (patch, expected) => {
    expect(choose(patch)).toMatchObject(expected);
  });

  it("keeps only digits of the typed size, and a size of 5 plans 16 pixels", () => {
    expect(sizeDigits("1.0 80px")).toBe("1080");
    expect(planView(choose({ sizeText: sizeDigits("5") })).plan?.width).toBe(16);
  });

  it("sends neither quality nor rate to formats that take none", () => {
    const png = choose({ quality: 0.5, fps: 25 });
    expect("quality" in png || "fps" in png).toBe(false);
  });
});

describe("the export dialog's texts and button", () => {
  it("writes the size line with frames for animations", () => {
    const gif = planView(choose({ format: "gif", presetId: "ig-post" })).plan!;
    expect(summaryLine(gif, formatDimensions, formatByteSize)).toBe(
      "1080 × 1080 · 20 fotogramas a 10 fps · 89,0 MB sin comprimir",
    );
    const png = planView(choose({ presetId: "ig-post" })).plan!;
    expect(summaryLine(png, formatDimensions, formatByteSize)).toBe(
      "1080 × 1080 · 4,4 MB sin comprimir",
    );
  });

  it("says whether the preset's format exists or the primary one is adapted", () => {
    expect(closingLine(project, presetById("ig-post"))).toBe(
      "Se exporta el formato que ya compusiste.",
    );
    expect(closingLine(project, presetById("story"))).toBe(
      "Se exporta readaptando el formato principal.",
    );
  });

  it("writes progress and the note for a taken name", () => {
    expect(progressText({ kind: "pintando", done: 3, total: 20 })).toBe(
      "Pintando 3 de 20 fotogramas…",
    );
    expect(progressText({ kind: "codificando" })).toBe("Codificando el GIF…");
    expect(takenNameNote("a.png", "/x/a (2).png")).toBe(
      "Ya había un archivo «a.png» en la carpeta: no se ha tocado y este se guardó como «a (2).png».",
    );
  });

  it.each([
    ["ready", {}, false],
    ["the session is busy", { busy: true }, true],
    ["an export runs, even a still one", { running: true }, true],
    ["progress is shown", { progress: { kind: "codificando" as const } }, true],
    ["there is no plan", { view: { plan: null, warnings: [] } }, true],
    ["a warning blocks", { view: planView(choose({ format: "gif", sizeText: "2000" })) }, true],
  ])("turns the button off when %s", (_name, patch, disabled) => {
    const state = {
      busy: false,
      running: false,
      progress: null,
      view: planView(choose({})),
      ...patch,
    };
    expect(exportDisabled(state)).toBe(disabled);
  });

  it("lays out its controls in order, the quality only for JPEG and WebP", () => {
    const html = renderToStaticMarkup(
      <ToastProvider>
        <ExportDialog
          project={project}
          busy={false}
          onExport={async () => null}
          onClose={() => {}}
        />
      </ToastProvider>,
    );
    const labels = [...html.matchAll(/<span>([^<]+)<\/span>/g)].map((m) => m[1]);
    expect(labels).toEqual(["Formato y medida", "Archivo", "Lado mayor en píxeles (opcional)"]);
    expect(html).toContain(
      "Portada 3000×3000 — Distribuidoras: es el mínimo que piden Spotify y DistroKid",
    );
    expect(
      [...html.matchAll(/<option value="(\w+)"[^>]*>([A-Z]+)<\/option>/g)].map((m) => m[2]),
    ).toEqual(["PNG", "JPEG", "WEBP", "GIF"]);
    expect(html).toContain('placeholder="3000"');
    expect(html).toContain('inputMode="numeric"');
    expect(html).not.toContain("Calidad");
    expect(html).toContain("3000 × 3000 · 34,3 MB sin comprimir");
    expect(html).toContain("Elegir carpeta y exportar");
    expect(html).toContain("Se exporta el formato que ya compusiste.");
  });
});
