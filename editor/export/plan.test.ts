import { EXPORT_PRESETS } from "./presets";
import { planExport, type ExportRequest } from "./plan";
import { exportWarnings } from "./warnings";

const square = { ratio: { a: 1, b: 1 }, orientation: "vertical" as const };

describe("planExport", () => {
  it.each<[string, ExportRequest, object]>([
    [
      "a still without a size",
      { ...square, format: "png" },
      { width: 3000, height: 3000, quality: null },
    ],
    [
      "an animation without a size",
      { ...square, format: "gif" },
      { width: 1080, frameCount: 20, fps: 10 },
    ],
    ["a side below the minimum", { ...square, format: "png", longestSide: 10 }, { width: 16 }],
    [
      "a side above the maximum",
      { ...square, format: "png", longestSide: 10_000 },
      { width: 8192 },
    ],
    ["a fractional side", { ...square, format: "png", longestSide: 1500.6 }, { width: 1501 }],
    ["a NaN side", { ...square, format: "webp", longestSide: NaN }, { width: 3000, quality: 0.9 }],
    [
      "a ratio given short side first",
      { format: "jpeg", ratio: { a: 4, b: 5 }, orientation: "vertical", longestSide: 1350 },
      { width: 1080, height: 1350, quality: 0.92 },
    ],
    [
      "a ratio with a zero side",
      { format: "png", ratio: { a: 0, b: 5 }, orientation: "horizontal", longestSide: 100 },
      { width: 100, height: 100 },
    ],
    ["a quality above 1", { ...square, format: "jpeg", quality: 3 }, { quality: 1 }],
    ["a quality for PNG", { ...square, format: "png", quality: 0.5 }, { quality: null }],
    [
      "a still that carries a rate and a loop",
      { ...square, format: "png", fps: 25, loopDurationMs: 4000 },
      { frameCount: 1, fps: 0, frameTimes: [], rawBytes: 3000 * 3000 * 4 },
    ],
    [
      "25 fps over the default loop",
      { ...square, format: "gif", fps: 25, longestSide: 100 },
      { frameCount: 50, rawBytes: 100 * 100 * 4 * 50 },
    ],
    [
      "a fractional rate and a loop of 150 ms",
      { ...square, format: "gif", fps: 12.5, loopDurationMs: 150, longestSide: 100 },
      { fps: 12.5, frameCount: 2, frameTimes: [0, 75] },
    ],
    [
      "a loop under 150 ms at 10 fps",
      { ...square, format: "gif", loopDurationMs: 140 },
      { frameCount: 1, frameTimes: [0] },
    ],
  ])("plans %s", (_name, request, expected) => {
    expect(planExport(request)).toMatchObject(expected);
  });

  it("paints the default GIF at 0, 100, …, 1900 ms", () => {
    const plan = planExport({ ...square, format: "gif" });
    expect(plan.frameTimes).toEqual(Array.from({ length: 20 }, (_, i) => i * 100));
  });

  it("gives every preset its size", () => {
    const sizes = EXPORT_PRESETS.map((p) => {
      const plan = planExport({
        format: "png",
        ratio: p.ratio,
        orientation: p.orientation,
        longestSide: p.longestSide,
      });
      return `${p.id} ${plan.width}x${plan.height}`;
    });
    expect(sizes).toEqual([
      "cover-3000 3000x3000",
      "ig-post 1080x1080",
      "ig-feed 1080x1350",
      "story 1080x1920",
      "banner-16-9 1920x1080",
      "link-191 1200x628",
    ]);
  });

  it("fails for an unknown format, also one inherited from Object", () => {
    for (const format of ["tiff", "toString"]) {
      expect(() => planExport({ ...square, format: format as "png" })).toThrow(format);
    }
  });
});

describe("exportWarnings", () => {
  /** Each warning as its severity and the first words of its message. */
  const warn = (request: Partial<ExportRequest>) =>
    exportWarnings(planExport({ ...square, format: "gif", ...request })).map(
      (w) => `${w.severity}: ${w.message.split(" ").slice(0, 5).join(" ")}`,
    );
  const GIF = "aviso: El GIF solo admite 256";

  it.each<[string, Partial<ExportRequest>, string[]]>([
    ["a 1080 GIF at 10 fps", {}, [GIF]],
    ["a 1440 GIF", { longestSide: 1440 }, ["aviso: Por encima de 1080 px", GIF]],
    ["a 1441 GIF", { longestSide: 1441 }, ["bloqueo: Un animado de 1441×1441 necesita", GIF]],
    ["a GIF at 15 fps", { fps: 15 }, [GIF, "aviso: A 15 fps el retardo"]],
    ["a GIF at 25 fps", { fps: 25 }, [GIF]],
    [
      "the longest loop the timeline offers, at 1440 px and 25 fps",
      { longestSide: 1440, fps: 25, loopDurationMs: 6000 },
      ["aviso: Por encima de 1080 px", GIF],
    ],
    ["a single-frame GIF over 1440", { loopDurationMs: 100, longestSide: 3000 }, [GIF]],
    ["a JPEG", { format: "jpeg" }, ["aviso: JPEG no guarda transparencia: si"]],
    ["a PNG", { format: "png" }, []],
    ["a WebP", { format: "webp" }, []],
    [
      "an animation whose frames would not fit in memory",
      { longestSide: 1080, fps: 25, loopDurationMs: 20_000 },
      ["bloqueo: Un animado de 1080×1080 con", GIF],
    ],
  ])("for %s", (_name, request, expected) => {
    expect(warn(request)).toEqual(expected);
  });

  it("writes the blocking and the rate messages in full", () => {
    const [block] = exportWarnings(planExport({ ...square, format: "gif", longestSide: 3000 }));
    expect(block.message).toBe(
      "Un animado de 3000×3000 necesita 687 MB en crudo para sus 20 fotogramas y se queda sin memoria en el móvil. Baja el lado mayor a 1440 px o menos.",
    );
    const rate = exportWarnings(planExport({ ...square, format: "gif", fps: 7.5 }))[1];
    expect(rate.message).toBe(
      "A 7.5 fps el retardo del GIF no cae en centésimas exactas y los reproductores lo redondean, así que el bucle se desincroniza. Usa 10, 20 o 25 fps.",
    );
  });
});
