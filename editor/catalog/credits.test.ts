import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  CREDITS,
  EMOJI_FONT_FILE,
  FONT_FAMILIES,
  FONT_WEIGHTS,
  PRIVACY_NOTICE,
  TRADEMARK_NOTICE,
  TWEMOJI_CREDIT,
} from ".";

const ASSETS = join(__dirname, "..", "..", "assets");
const read = (file: string) => readFileSync(join(ASSETS, file), "utf8");

describe("credits", () => {
  it("lists what this build really uses, in the about dialog's order", () => {
    expect(CREDITS.map((c) => [c.que, c.licencia])).toEqual([
      ["La tipografía de toda la interfaz y de las plantillas.", "SIL Open Font License 1.1"],
      ["El motor que dibuja el lienzo y lo que exportas.", "BSD-3-Clause"],
      ["La biblioteca sobre la que está construida la interfaz.", "MIT"],
      ["El chasis de la versión de escritorio.", "LGPL-2.1-or-later"],
      [
        "Los emojis de los textos, en color, en el lienzo y en lo que exportas.",
        "SIL Open Font License 1.1",
      ],
    ]);
    expect(CREDITS[0]!.nombre).toBe("Inter");
    expect(CREDITS[1]!.nombre).toMatch(/^Skia · \S/);
    // The desktop shell is our own on GTK and WebKitGTK; no row for a version that does not exist.
    expect(CREDITS[3]!.nombre).toMatch(/GTK.*WebKitGTK/);
    expect(CREDITS.some((c) => /android/i.test(c.nombre + c.que))).toBe(false);
    for (const c of CREDITS) expect(c.url).toMatch(/^https:\/\//);
  });

  it("credits the emoji artwork as its licence asks", () => {
    expect(TWEMOJI_CREDIT.title).toBe("Emotes");
    expect(TWEMOJI_CREDIT.text).toBe(
      "Emotes de Twemoji, de X/Twitter y sus colaboradores, con licencia CC-BY 4.0.",
    );
    expect(TWEMOJI_CREDIT.url).toMatch(/^https:\/\/.*twemoji/);
    expect(TWEMOJI_CREDIT.license).toBe("https://creativecommons.org/licenses/by/4.0/");
  });

  it("has both notices of the about dialog", () => {
    expect(TRADEMARK_NOTICE).toMatch(/^Spotify, Apple Music, .* y Amazon Music son marcas/);
    expect(PRIVACY_NOTICE).toMatch(/^Vantile no tiene servidores propios/);
  });
});

describe("licences of third-party assets", () => {
  it.each([
    ["the Inter faces", "fonts/OFL.txt", /SIL OPEN FONT LICENSE Version 1\.1/],
    ["the emoji font", "fonts/LICENSE-twemoji-colr.txt", /SIL OPEN FONT LICENSE\s+Version 1\.1/],
    ["the platform logo data", "platforms/LICENSE-simple-icons.txt", /CC0 1\.0 Universal/],
    [
      "the Twemoji graphics",
      "stickers/LICENSE-CC-BY-4.0.txt",
      /Creative Commons Attribution 4\.0 International Public License/,
    ],
  ])("ships the licence text of %s", (_what, file, heading) => {
    expect(read(file)).toMatch(heading);
  });

  it("names every third-party asset with its licence in the notice", () => {
    const notice = read("NOTICE.txt");
    for (const needle of [
      "Inter",
      "fonts/OFL.txt",
      "fonts/Twemoji.ttf",
      "fonts/LICENSE-twemoji-colr.txt",
      "simple-icons",
      "platforms/LICENSE-simple-icons.txt",
      "Twemoji",
      "stickers/LICENSE-CC-BY-4.0.txt",
    ]) {
      expect(notice).toContain(needle);
    }
  });

  it("has every face of the font table under assets, as TrueType", () => {
    expect(FONT_WEIGHTS).toEqual([400, 500, 700, 800]);
    expect(FONT_FAMILIES.map((f) => f.family)).toEqual(["Inter"]);
    for (const face of FONT_FAMILIES[0]!.faces) {
      const path = join(ASSETS, face.file);
      expect(existsSync(path), face.file).toBe(true);
      expect([...readFileSync(path).subarray(0, 4)], face.file).toEqual([0, 1, 0, 0]);
    }
  });

  it("has the emoji face as TrueType with its colour tables, not as WOFF2", () => {
    const bytes = readFileSync(join(ASSETS, EMOJI_FONT_FILE));
    expect([...bytes.subarray(0, 4)]).toEqual([0, 1, 0, 0]);
    const tables = bytes.readUInt16BE(4);
    const tags = Array.from({ length: tables }, (_, i) =>
      bytes.subarray(12 + 16 * i, 16 + 16 * i).toString("latin1"),
    );
    expect(tags).toEqual(expect.arrayContaining(["COLR", "CPAL", "cmap", "glyf"]));
  });
});
