import type { PlatformId } from "../../model";
import { PLATFORM_IDS } from "../../model";
import { PLATFORM_ICONS } from "../../catalog";
import { IDENTITY_TRANSFORM } from "../animation";
import { badgeGrid } from "../badgeGrid";
import { paintBadges, platformPalette } from "../badges";
import { RecordingPainter } from "../recordingPainter";
import { fitViewBox } from "../stickers";
import { rounded } from "./calls";
import { badgesElement, TEXT_STYLE } from "./fixtures";

const B = { x: 0, y: 0, width: 300, height: 100 };

describe("badgeGrid", () => {
  it("lays a row out with the gap as a share of the width, icons centred in their cells", () => {
    const cells = badgeGrid(B, ["spotify", "ytmusic"], "row", 0.04, false);
    expect(rounded(cells)).toEqual([
      {
        platform: "spotify",
        cell: { x: 0, y: 0, width: 144, height: 100 },
        icon: { x: 22, y: 0, width: 100, height: 100 },
        label: null,
      },
      {
        platform: "ytmusic",
        cell: { x: 156, y: 0, width: 144, height: 100 },
        icon: { x: 178, y: 0, width: 100, height: 100 },
        label: null,
      },
    ]);
  });

  it("leaves a strip under each icon for the names", () => {
    const [first] = badgeGrid(B, ["spotify", "ytmusic"], "row", 0.04, true);
    expect(rounded(first.icon)).toEqual({ x: 38, y: 0, width: 68, height: 68 });
    expect(rounded(first.label)).toEqual({ x: 0, y: 68, width: 144, height: 32 });
  });

  it.each<[string, number, "grid" | "column", Array<[number, number]>]>([
    [
      "five in a grid: three, then two from the left",
      5,
      "grid",
      [
        [0, 0],
        [1, 0],
        [2, 0],
        [0, 1],
        [1, 1],
      ],
    ],
    [
      "nine in a grid: three by three",
      9,
      "grid",
      [
        [0, 0],
        [1, 0],
        [2, 0],
        [0, 1],
        [1, 1],
        [2, 1],
        [0, 2],
        [1, 2],
        [2, 2],
      ],
    ],
    [
      "a column",
      3,
      "column",
      [
        [0, 0],
        [0, 1],
        [0, 2],
      ],
    ],
  ])("%s", (_name, n, layout, places) => {
    const platforms = PLATFORM_IDS.slice(0, n);
    const box = { x: 10, y: 20, width: 300, height: 300 };
    const cells = badgeGrid(box, platforms, layout, 0, false);
    const columns = Math.max(...places.map(([c]) => c)) + 1;
    const rows = Math.max(...places.map(([, r]) => r)) + 1;
    expect(cells.map((c) => [c.cell.x, c.cell.y])).toEqual(
      places.map(([c, r]) => [10 + (c * 300) / columns, 20 + (r * 300) / rows]),
    );
  });

  it("has no cells without platforms", () => {
    expect(badgeGrid(B, [], "grid", 0.1, true)).toEqual([]);
  });
});

describe("paintBadges", () => {
  const placement = { box: { x: 0, y: 0, width: 1, height: 1 }, visible: true, scale: 1 };

  function draw(fields: Parameters<typeof badgesElement>[1], box = B, scale = 1) {
    const painter = new RecordingPainter(1000, 1000);
    paintBadges(
      badgesElement("b", fields),
      box,
      { ...placement, scale },
      IDENTITY_TRANSFORM,
      painter,
    );
    return painter;
  }

  it("draws a vector logo's shapes in the resolved variant's colour, fitted into its square", () => {
    const icon = PLATFORM_ICONS.spotify!;
    if (icon.kind !== "vector") throw new Error("spotify is a vector logo");
    const painter = draw({ platforms: ["spotify"], iconVariant: "brand", iconTint: "#ff5500" });
    const square = { x: 100, y: 0, width: 100, height: 100 };
    expect(painter.callsOf("drawPath")).toEqual(
      icon.shapes.map((shape) => ({
        op: "drawPath",
        d: shape.d,
        placement: fitViewBox(icon.viewBox, square),
        paint: { color: "#000000", evenOdd: shape.evenOdd, strokeWidth: 0, blur: 0 },
      })),
    );
    const white = draw({ platforms: ["spotify"], iconVariant: "white" });
    expect(white.callsOf("drawPath").every((c) => c.paint.color === "#ffffff")).toBe(true);
  });

  it.each<[string, string | null, string | null]>([
    ["to a palette colour given in upper case", "#FF5500", "#FF5500"],
    ["not to a colour outside the palette", "#123456", null],
    ["not without a tint", null, null],
  ])("recolours a raster logo %s", (_name, iconTint, recolor) => {
    const painter = draw({ platforms: ["soundcloud"], iconVariant: "brand", iconTint });
    const [image] = painter.callsOf("drawImage");
    // "brand" is not offered: the first variant, black, is drawn, contained in the square.
    expect(image.key).toBe("@icon/soundcloud-black.png");
    expect(rounded(image.dest)).toEqual(
      rounded({ x: 100, y: 50 - (136 / 140) * 50, width: 100, height: (136 / 140) * 100 }),
    );
    expect(image.options).toEqual({
      source: { x: 0, y: 0, width: 140, height: 136 },
      cornerRadius: 0,
      blur: 0,
      grayscale: 0,
      brightness: 1,
      tint: null,
      recolor,
    });
  });

  it.each<["brand" | "black" | "white", string]>([
    ["brand", "#000000"],
    ["black", "#000000"],
    ["white", "#ffffff"],
  ])("names a platform without a logo over its whole cell (%s)", (iconVariant, color) => {
    const painter = draw({ platforms: ["tidal", "spotify"], iconVariant }, B);
    const [text] = painter.callsOf("drawText");
    expect(rounded(text.box)).toEqual({ x: 0, y: 0, width: 144, height: 100 });
    expect(text.run).toMatchObject({
      text: "TIDAL",
      fontSize: 30,
      fontWeight: 700,
      lineHeight: 1.05,
      align: "center",
      fill: { kind: "solid", color },
    });
  });

  it("shrinks a long platform name to fit its cell", () => {
    const painter = draw({ platforms: ["tidal"] }, { x: 0, y: 0, width: 40, height: 100 });
    expect(painter.callsOf("drawText")[0].run.fontSize).toBeLessThan(30);
  });

  it("draws names in the strips only with a label style, sized by the format", () => {
    const labelStyle = { ...TEXT_STYLE, fontSize: 0.02, autoFit: false };
    expect(draw({ showNames: true }).callsOf("drawText")).toHaveLength(0);
    const named = draw({ showNames: true, labelStyle }, B, 0.5).callsOf("drawText");
    expect(named.map((c) => c.run.text)).toEqual(["Spotify", "YouTube Music"]);
    expect(rounded(named[1].box)).toEqual({ x: 156, y: 68, width: 144, height: 32 });
    expect(named[0].run.fontSize).toBe(0.02 * 1000 * 0.5);
  });

  it.each(["constructor", "toString", "myspace"])(
    "leaves the cell of a platform id it does not know (%s) empty and draws the others",
    (unknown) => {
      const labelStyle = { ...TEXT_STYLE, fontSize: 0.02 };
      const painter = draw({
        platforms: [unknown as PlatformId, "tidal"],
        showNames: true,
        labelStyle,
      });
      expect(painter.callsOf("drawPath")).toEqual([]);
      expect(painter.callsOf("drawImage")).toEqual([]);
      expect(painter.callsOf("drawText").map((c) => [c.run.text, c.box.x])).toEqual([
        ["TIDAL", 156],
        ["TIDAL", 156],
      ]);
      expect(platformPalette(unknown as PlatformId)).toEqual([]);
    },
  );

  it("offers palettes only for logos that have one", () => {
    expect(platformPalette("soundcloud")).toContain("#ff5500");
    expect(platformPalette("spotify")).toEqual([]);
    expect(platformPalette("tidal")).toEqual([]);
  });
});
