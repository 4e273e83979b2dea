import type { TextMetrics, TextRun } from "./painter";

/** Measures a run laid out at a maximum width, as a painter's `measureText` does. */
export type TextMeasurer = (run: TextRun, maxWidth: number) => TextMetrics;

/** Advance of one character in the fake face, as a share of the font size. */
export const FAKE_ADVANCE = 0.5;

function wordWidth(word: string, run: TextRun): number {
  const chars = [...word].length;
  return chars * (FAKE_ADVANCE * run.fontSize + run.letterSpacing);
}

/**
 * A predictable stand-in for real text layout: every character is half the font size wide plus
 * the letter spacing, a space likewise; lines break greedily at spaces and at line breaks; a word
 * wider than the line stays whole on a line of its own. Height is lines × size × line height.
 */
export const fakeMeasureText: TextMeasurer = (run, maxWidth) => {
  if (run.text === "") return { width: 0, height: 0, lineCount: 0 };
  const space = wordWidth(" ", run);
  let widest = 0;
  let lineCount = 0;
  for (const paragraph of run.text.split("\n")) {
    let line = -1;
    for (const word of paragraph.split(" ")) {
      const w = wordWidth(word, run);
      if (line < 0) line = w;
      else if (line + space + w <= maxWidth) line += space + w;
      else {
        widest = Math.max(widest, line);
        lineCount++;
        line = w;
      }
    }
    widest = Math.max(widest, line);
    lineCount++;
  }
  return { width: widest, height: lineCount * run.fontSize * run.lineHeight, lineCount };
};
