import type { CanvasKit } from "canvaskit-wasm";
import { loadCanvasKit } from "../../scripts/catalog/canvasKit";
import { parsePathData } from "../../scripts/catalog/pathData";
import { skiaBounds } from "../../scripts/catalog/pathCheck";
import { ICON_GRID, UI_ICONS } from ".";

let ck: CanvasKit;
beforeAll(async () => {
  ck = await loadCanvasKit();
});

describe("interface icons", () => {
  it("has the 38 icons, with those the shell draws by name", () => {
    expect(Object.keys(UI_ICONS)).toHaveLength(38);
    for (const name of [
      "cerrar",
      "atras",
      "deshacer",
      "rehacer",
      "guardar",
      "desplegar",
      "carpeta",
      "exportar",
      "dispositivo",
      "nube",
      "nube-fuera",
      "papelera",
      "check",
    ]) {
      expect(UI_ICONS, name).toHaveProperty([name]);
    }
    expect(UI_ICONS.cerrar).toEqual([{ d: "M4 4 12 12" }, { d: "M12 4 4 12" }]);
  });

  it("lies on the 16-unit grid, every path parsing", () => {
    expect(ICON_GRID).toBe(16);
    for (const [name, paths] of Object.entries(UI_ICONS)) {
      expect(paths.length, name).toBeGreaterThan(0);
      for (const { d } of paths) {
        expect(() => parsePathData(d), name).not.toThrow();
        const b = skiaBounds(ck, d);
        expect(b, name).not.toBeNull();
        expect(b!.left, name).toBeGreaterThanOrEqual(0);
        expect(b!.top, name).toBeGreaterThanOrEqual(0);
        expect(b!.right, name).toBeLessThanOrEqual(ICON_GRID);
        expect(b!.bottom, name).toBeLessThanOrEqual(ICON_GRID);
      }
    }
  });

  it("marks only the solid parts as filled", () => {
    const filled = Object.entries(UI_ICONS).flatMap(([name, paths]) =>
      paths.flatMap((p, i) => (p.fill ? [`${name}:${i}`] : [])),
    );
    expect(filled).toEqual([
      "visible:1",
      "bloqueado:1",
      "reproducir:0",
      "pausa:0",
      "pausa:1",
      "plataformas:1",
      "plataformas:2",
      "alerta:2",
    ]);
  });
});
