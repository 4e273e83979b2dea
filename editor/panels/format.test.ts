import { alphaOf, COLOR_TEXT_PATTERN, withAlpha } from "./colors";
import {
  cornerPercent,
  cycleSeconds,
  degrees,
  formatLoopTime,
  lineFactor,
  oneDecimalPercent,
  roundForDisplay,
  wholePercent,
} from "./format";
import { parseNumberText } from "./widgets";

it.each([
  [wholePercent, 0.4, "40 %"],
  [wholePercent, 1, "100 %"],
  [wholePercent, -0.001, "0 %"],
  [oneDecimalPercent, 0.004, "0.4 %"],
  [oneDecimalPercent, 0.012, "1.2 %"],
  [oneDecimalPercent, -0.0001, "0.0 %"],
  [cornerPercent, 0.5, "100 %"],
  [cornerPercent, 0.125, "25 %"],
  [degrees, 359.4, "359°"],
  [lineFactor, 1.2, "1.20×"],
  [cycleSeconds, 0.5, "0,5 s"],
  [cycleSeconds, 2, "2 s"],
  [formatLoopTime, 0, "0,00 s"],
  [formatLoopTime, 1990, "1,99 s"],
  [formatLoopTime, 2000 / 3, "0,67 s"],
] as const)("%o(%d) shows %s", (format, value, shown) => {
  expect(format(value)).toBe(shown);
});

it("rounds number fields to hundredths", () => {
  expect(roundForDisplay(12.345)).toBe(12.35);
  expect(roundForDisplay(70.00000000001)).toBe(70);
});

it.each([
  ["12.345", 12.345],
  ["  7 ", 7],
  ["-0.5", -0.5],
  ["", null],
  ["   ", null],
  ["abc", null],
  ["Infinity", null],
])("reads the typed number %j as %o", (text, expected) => {
  expect(parseNumberText(text)).toBe(expected);
});

it("accepts six or eight hexadecimal digits and nothing else", () => {
  for (const ok of ["#12ab9F", "#12ab9f80"]) expect(COLOR_TEXT_PATTERN.test(ok)).toBe(true);
  for (const bad of ["#12", "12ab9f", "#12ab9f8", "#12ab9fzz", " #12ab9f", "#12ab9f0000"]) {
    expect(COLOR_TEXT_PATTERN.test(bad)).toBe(false);
  }
});

it("reads and writes the alpha digits of a colour", () => {
  expect(alphaOf("#00000066")).toBeCloseTo(0.4);
  expect(alphaOf("#000000")).toBe(1);
  expect(withAlpha("#000000", 1)).toBe("#000000");
  expect(withAlpha("#000000", 0.4)).toBe("#00000066");
  expect(withAlpha("#ff0000", 0)).toBe("#ff000000");
  expect(withAlpha("#ff0000", 7)).toBe("#ff0000");
  expect(withAlpha("#ff0000", Number.NaN)).toBe("#ff0000");
});
