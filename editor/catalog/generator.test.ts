import { icnsFile, icoFile } from "../../scripts/catalog/appIcon";
import { parsePathData, placePathData } from "../../scripts/catalog/pathData";
import { twemojiShapes } from "../../scripts/catalog/twemoji";

describe("emoji graphic conversion", () => {
  const svg = (body: string) =>
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">${body}</svg>`;

  it("makes one shape per filled element, in document order, with inherited and default fills", () => {
    const shapes = twemojiShapes(
      svg(
        '<path fill="#ABC" d="M0 0h4v4z"/>' +
          '<g fill="#FFCC4D"><path d="M1 1h2v2z"/><circle cx="18" cy="18" r="4"/></g>' +
          '<path d="M5 5h1v1z"/>' +
          '<ellipse fill="#292F33" cx="10" cy="20" rx="3" ry="2"/>',
      ),
      "fixture.svg",
    );
    expect(shapes).toEqual([
      { d: "M0 0h4v4z", color: "#aabbcc", evenOdd: false },
      { d: "M1 1h2v2z", color: "#ffcc4d", evenOdd: false },
      { d: "M14 18a4 4 0 1 0 8 0a4 4 0 1 0 -8 0Z", color: "#ffcc4d", evenOdd: false },
      { d: "M5 5h1v1z", color: "#000000", evenOdd: false },
      { d: "M7 20a3 2 0 1 0 6 0a3 2 0 1 0 -6 0Z", color: "#292f33", evenOdd: false },
    ]);
  });

  it.each([
    ['<path fill="#fff" transform="rotate(45)" d="M0 0h1v1z"/>', /unsupported attribute transform/],
    ['<rect fill="#fff" x="0" y="0"/>', /unsupported attribute x|unsupported element <rect>/],
    ['<path fill="red" d="M0 0h1v1z"/>', /colour "red"/],
    ['<circle fill="#fff" cx="1" cy="1"/>', /no usable r/],
    ['<g fill="#fff"><path d="M0 0h1v1z"/>', /unbalanced|never closed/],
  ])("refuses what it would draw wrongly: %s", (body, message) => {
    expect(() => twemojiShapes(svg(body), "fixture.svg")).toThrow(message);
  });

  it("refuses a graphic on another grid", () => {
    const other = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 72 72"></svg>';
    expect(() => twemojiShapes(other, "big.svg")).toThrow(/view box 0 0 36 36/);
  });
});

describe("path data", () => {
  it("reads compact arc flags, implicit lines after a move and every command", () => {
    expect(parsePathData("M1 2 3 4a1 1 0 0112 0H5V6c1 2 3 4 5 6zm.5-.5l1e1.25")).toEqual([
      { cmd: "M", args: [1, 2] },
      { cmd: "L", args: [3, 4] },
      { cmd: "a", args: [1, 1, 0, 0, 1, 12, 0] },
      { cmd: "H", args: [5] },
      { cmd: "V", args: [6] },
      { cmd: "c", args: [1, 2, 3, 4, 5, 6] },
      { cmd: "z", args: [] },
      { cmd: "m", args: [0.5, -0.5] },
      { cmd: "l", args: [10, 0.25] },
    ]);
  });

  it.each(["L1 2", "M1", "M1 2a1 1 0 2 0 3 3", "M1 2 x"])("rejects %j", (d) => {
    expect(() => parsePathData(d)).toThrow(/Path data/);
  });

  it.each([
    ["M1 2h3V4a1 2 30 0 1 2 2l1 1Z", "M12 24h6V28a2 4 30 0 1 4 4l2 2Z"],
    // A relative move that opens the path is a point, shifted like any absolute one.
    ["m1 2 3 4z", "M12 24l6 8z"],
  ])("places %j as %j: absolute points scaled and shifted, relative ones scaled", (d, want) => {
    expect(placePathData(d, { scale: 2, dx: 10, dy: 20 })).toBe(want);
  });
});

describe("application icon containers", () => {
  const png = (tag: number) => Uint8Array.from([0x89, 0x50, 0x4e, 0x47, tag]);

  it("writes an ICO directory whose entries point at their PNGs", () => {
    const ico = Buffer.from(
      icoFile([
        { size: 16, png: png(1) },
        { size: 256, png: png(2) },
      ]),
    );
    expect([ico.readUInt16LE(2), ico.readUInt16LE(4)]).toEqual([1, 2]);
    const entry = (i: number) => {
      const at = 6 + 16 * i;
      const [size, offset] = [ico.readUInt32LE(at + 8), ico.readUInt32LE(at + 12)];
      return [ico[at], ico[at + 1], [...ico.subarray(offset, offset + size)]];
    };
    // 256 pixels is written as 0 in the one-byte size fields.
    expect(entry(0)).toEqual([16, 16, [...png(1)]]);
    expect(entry(1)).toEqual([0, 0, [...png(2)]]);
  });

  it("writes an ICNS file of typed, length-prefixed chunks", () => {
    const icns = Buffer.from(icnsFile([{ size: 128, png: png(7) }]));
    expect(icns.toString("ascii", 0, 4)).toBe("icns");
    expect(icns.readUInt32BE(4)).toBe(icns.length);
    expect(icns.toString("ascii", 8, 12)).toBe("ic07");
    expect(icns.readUInt32BE(12)).toBe(8 + 5);
    expect([...icns.subarray(16)]).toEqual([...png(7)]);
    expect(() => icnsFile([{ size: 20, png: png(0) }])).toThrow(/20 pixels/);
  });
});
