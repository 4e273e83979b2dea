import { exportFileName, exportPathLabel, numberedFileName, sizeSuffix } from "./naming";

describe("exportFileName", () => {
  const long = "a".repeat(100);
  it.each<[string | null, string | null, string, string]>([
    ["Mi single: versión 2", "1080x1350", "jpg", "Mi single- versión 2 1080x1350.jpg"],
    [null, "3000x3000", "png", "Sin título 3000x3000.png"],
    ["???", "1x1", "png", "Sin título 1x1.png"],
    ["a/b", null, "gif", "a-b.gif"],
    ['\\:*?"<>|x', "", "png", "--------x.png"],
    ["  Dos\t\n  espacios\u00a0\u2003finos  ", null, "png", "Dos espacios finos.png"],
    [long, "9x9", "webp", `${"a".repeat(80)} 9x9.webp`],
    ["Только 東京 ١٢", null, "png", "Только 東京 ١٢.png"],
    // A space left at the end by the cut stays.
    [`${"b".repeat(79)} tail`, null, "png", `${"b".repeat(79)} .png`],
  ])("%j + %j + %j → %j", (name, suffix, ext, expected) => {
    expect(exportFileName(name, suffix, ext)).toBe(expected);
  });

  it("never cuts a character in half", () => {
    const name = `${"x".repeat(79)}🎵🎵`;
    const file = exportFileName(name, null, "png");
    expect(file).toBe(`${"x".repeat(79)}.png`);
    expect(file).not.toMatch(/[\uD800-\uDFFF]/);
    expect(exportFileName(`${"x".repeat(78)}🎵🎵`, null, "png")).toBe(`${"x".repeat(78)}🎵.png`);
  });
});

describe("sizes, path labels and numbered names", () => {
  it("labels the last two segments of a path", () => {
    expect(exportPathLabel("D:\\Trabajo\\Portadas/x.png")).toBe("Portadas/x.png");
    expect(exportPathLabel("/x.png")).toBe("x.png");
    expect(exportPathLabel("//home//ana//a.gif")).toBe("ana/a.gif");
  });

  it("writes the size suffix and numbered alternatives", () => {
    expect(sizeSuffix({ width: 1080, height: 1350 })).toBe("1080x1350");
    expect(numberedFileName("Disco 1080x1080.png", 2)).toBe("Disco 1080x1080 (2).png");
    expect(numberedFileName("sin extension", 3)).toBe("sin extension (3)");
  });
});
