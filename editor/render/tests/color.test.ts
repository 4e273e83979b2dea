import { parseHexColor, splitAlpha } from "../color";
import { blurSigma, colorAdjustMatrix, isNeutralColorAdjust } from "../colorAdjust";

describe("parseHexColor", () => {
  it.each<[string, [number, number, number, number]]>([
    ["#abc", [0xaa, 0xbb, 0xcc, 255]],
    ["#abcd", [0xaa, 0xbb, 0xcc, 0xdd]],
    ["#aabbcc80", [0xaa, 0xbb, 0xcc, 128]],
    ["#AABBCC", [0xaa, 0xbb, 0xcc, 255]],
    ["aabbcc", [0xaa, 0xbb, 0xcc, 255]],
    // Pairs are read strictly: parseInt alone would read "1g" as 1 and "f-" as 15.
    ["#1g2233", [0, 0x22, 0x33, 255]],
    ["#f-2233", [0, 0x22, 0x33, 255]],
    ["#112233zz", [0x11, 0x22, 0x33, 255]],
    ["#112233 f", [0x11, 0x22, 0x33, 255]],
    ["#1122", [0x11, 0x11, 0x22, 0x22]],
    ["#12345", [0x12, 0x34, 0, 255]],
    ["", [0, 0, 0, 255]],
    ["rojo", [0, 0, 0, 255]],
  ])("reads %j", (text, [r, g, b, a]) => {
    expect(parseHexColor(text)).toEqual({ r: r / 255, g: g / 255, b: b / 255, a: a / 255 });
  });

  it("gives the same frozen colour for the same text", () => {
    const first = parseHexColor("#102030");
    expect(parseHexColor("#102030")).toBe(first);
    expect(Object.isFrozen(first)).toBe(true);
  });
});

describe("splitAlpha", () => {
  it.each<[string, string, number]>([
    ["#00000066", "#000000", 0.4],
    ["#000000", "#000000", 1],
    ["  #12345678 ", "#123456", 0x78 / 255],
    ["#1234567g", "#1234567g", 1],
    ["#abcd", "#abcd", 1],
  ])("splits %j", (text, rgb, alpha) => {
    expect(splitAlpha(text)).toEqual({ rgb, alpha });
  });
});

describe("colour adjustment of images", () => {
  const identity = [1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0];
  const luma = [0.2126, 0.7152, 0.0722, 0, 0];
  const grey = [...luma, ...luma, ...luma, 0, 0, 0, 1, 0];

  it.each<[string, number, number, number[]]>([
    ["neutral", 0, 1, identity],
    ["full grayscale", 1, 1, grey],
    ["grayscale above 1 clamps", 2, 1, grey],
    ["grayscale below 0 clamps", -1, 1, identity],
    ["half brightness", 0, 0.5, identity.map((v, i) => (i < 15 ? v * 0.5 : v))],
    ["brightness is not clamped", 1, 3, grey.map((v, i) => (i < 15 ? v * 3 : v))],
  ])("%s", (_name, grayscale, brightness, expected) => {
    const matrix = colorAdjustMatrix(grayscale, brightness);
    expect(matrix).toHaveLength(20);
    matrix.forEach((v, i) => expect(v, `entry ${i}`).toBeCloseTo(expected[i], 12));
  });

  it("needs no matrix only at grayscale 0 and brightness 1", () => {
    expect(isNeutralColorAdjust(0, 1)).toBe(true);
    expect(isNeutralColorAdjust(0.01, 1)).toBe(false);
    expect(isNeutralColorAdjust(0, 0.99)).toBe(false);
  });

  it("turns a blur amount into half its size as sigma", () => {
    expect(blurSigma(12)).toBe(6);
  });
});
