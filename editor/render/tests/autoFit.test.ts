import { autoFitText, FIT_MIN_SCALE, textFits } from "../autoFit";
import type { TextRun } from "../painter";
import { RecordingPainter } from "../recordingPainter";
import { applyTextTransform, scaleTextRun, textRunFor } from "../textRun";
import { TEXT_STYLE } from "./fixtures";

// With the fake face every character, spaces included, is half the font size wide.
const run = (text: string, fields: Partial<TextRun> = {}): TextRun => ({
  text,
  fontFamily: "Inter",
  fontWeight: 400,
  italic: false,
  fontSize: 20,
  letterSpacing: 0,
  lineHeight: 1,
  align: "left",
  fill: { kind: "solid", color: "#ffffff" },
  stroke: null,
  shadow: null,
  ...fields,
});
const box = (width: number, height: number) => ({ x: 0, y: 0, width, height });

describe("text runs", () => {
  it("turns style sizes into pixels of the format", () => {
    const style = {
      ...TEXT_STYLE,
      fontSize: 0.1,
      letterSpacing: -0.05,
      stroke: { color: "#000000", width: 0.01 },
      shadow: { color: "#000000", blur: 0.02, dx: 0.01, dy: 0.03 },
    };
    const r = textRunFor("Hola", style, { height: 1000 }, 0.5, { kind: "solid", color: "#fff" });
    expect(r).toMatchObject({
      fontSize: 50,
      letterSpacing: -2.5,
      lineHeight: 1.2,
      stroke: { width: 5 },
      shadow: { blur: 10, dx: 5, dy: 15 },
    });
  });

  it("changes the drawn case by the full Unicode mapping", () => {
    expect(applyTextTransform("Straße ñ", "uppercase")).toBe("STRASSE Ñ");
    expect(applyTextTransform("ÁRBOL", "lowercase")).toBe("árbol");
    expect(applyTextTransform("Mixto", "none")).toBe("Mixto");
  });

  it("scales every pixel size of a run but not its line height", () => {
    const r = run("x", {
      letterSpacing: 2,
      stroke: { color: "#000", width: 4 },
      shadow: { color: "#000", blur: 6, dx: 8, dy: -10 },
    });
    expect(scaleTextRun(r, 0.5)).toEqual({
      ...r,
      fontSize: 10,
      letterSpacing: 1,
      stroke: { color: "#000", width: 2 },
      shadow: { color: "#000", blur: 3, dx: 4, dy: -5 },
    });
  });
});

describe("autoFitText", () => {
  it("keeps a text that fits exactly as it is", () => {
    const painter = new RecordingPainter(100, 100);
    const r = run("aa bb");
    expect(autoFitText(painter, r, box(100, 40))).toBe(r);
  });

  it("shrinks to the largest bisection midpoint that fits, measuring words once", () => {
    const painter = new RecordingPainter(100, 100);
    // 14 characters on one line need 140 px at full size: one line fits up to scale 0.714…,
    // two lines never fit the 20-px height.
    const r = run("aaaa bbbb cccc", { stroke: { color: "#000", width: 2 } });
    const fitted = autoFitText(painter, r, box(100, 20));
    expect(fitted.fontSize / 20).toBeCloseTo(0.710546875, 12);
    expect(fitted.stroke?.width).toBeCloseTo(2 * 0.710546875, 12);
    expect(painter.measureCount).toBe(3 + 1 + 7);
    const next = scaleTextRun(r, 0.710546875 + 0.65 / 128);
    expect(textFits(painter, next, box(100, 20), 40 * (0.710546875 + 0.65 / 128))).toBe(false);
  });

  it("shrinks a single word wider than 98 % of the box even when the height fits", () => {
    const painter = new RecordingPainter(100, 100);
    const fitted = autoFitText(painter, run("aaaaaaaaaa"), box(100, 100));
    expect(fitted.fontSize / 20).toBeCloseTo(0.9796875, 12);
  });

  it("draws a text that fits nowhere at the smallest scale", () => {
    const painter = new RecordingPainter(100, 100);
    const fitted = autoFitText(painter, run("a".repeat(20)), box(10, 10));
    expect(fitted.fontSize).toBe(20 * FIT_MIN_SCALE);
  });

  it.each([
    ["an empty text", run(""), box(10, 10)],
    ["an empty box", run("a".repeat(40)), box(0, 10)],
    ["a box without height", run("a".repeat(40)), box(10, -1)],
  ])("leaves %s unchanged without measuring", (_name, r, b) => {
    const painter = new RecordingPainter(100, 100);
    expect(autoFitText(painter, r, b)).toBe(r);
    expect(painter.measureCount).toBe(0);
  });

  it("reuses a fit across painters that measure alike, and only for the same question", () => {
    const fonts = {};
    const first = new RecordingPainter(100, 100, { measureIdentity: fonts });
    const r = run("aaaa bbbb cccc cache");
    const fitted = autoFitText(first, r, box(100, 20));
    const second = new RecordingPainter(100, 100, { measureIdentity: fonts });
    expect(
      autoFitText(second, { ...r, fill: { kind: "solid", color: "#000" } }, box(100, 20)),
    ).toEqual({ ...fitted, fill: { kind: "solid", color: "#000" } });
    expect(second.measureCount).toBe(0);
    autoFitText(second, r, box(100, 30));
    autoFitText(second, { ...r, fontWeight: 800 }, box(100, 20));
    const other = new RecordingPainter(100, 100, { measureIdentity: {} });
    autoFitText(other, r, box(100, 20));
    expect(second.measureCount).toBeGreaterThan(0);
    expect(other.measureCount).toBe(first.measureCount);
  });
});
