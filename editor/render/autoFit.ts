import type { Box } from "../model";
import type { Painter, TextRun } from "./painter";
import { scaleTextRun } from "./textRun";

/** Smallest scale auto-fit shrinks a text to. */
export const FIT_MIN_SCALE = 0.35;
/** Bisection steps of the fit search. */
export const FIT_STEPS = 7;

/** Wide enough that a single word never wraps. */
const NO_WRAP_WIDTH = 1_000_000;
/** No word may need more than this share of the box width, or it would break inside itself. */
const WORD_SHARE = 0.98;
/** Slack on measured sizes, so a text that just fits is not shrunk by rounding. */
const FIT_SLACK = 1.015;

type Measurer = Pick<Painter, "measureText">;

/** Width of the widest white-space-separated word, measured unwrapped; 0 without words. */
export function longestWordWidth(painter: Measurer, run: TextRun): number {
  let widest = 0;
  for (const word of run.text.split(/\s+/)) {
    if (word === "") continue;
    const { width } = painter.measureText({ ...run, text: word }, NO_WRAP_WIDTH);
    if (width > widest) widest = width;
  }
  return widest;
}

/** Whether the run fits the box, with `wordWidth` the widest word at the run's size. */
export function textFits(painter: Measurer, run: TextRun, box: Box, wordWidth: number): boolean {
  if (wordWidth > WORD_SHARE * box.width) return false;
  const m = painter.measureText(run, box.width);
  return m.height <= FIT_SLACK * box.height && m.width <= FIT_SLACK * box.width;
}

/** The factor by which the run must shrink to fit the box: 1, a bisection midpoint, or the floor. */
export function fitScale(painter: Measurer, run: TextRun, box: Box): number {
  if (run.text === "" || box.width <= 0 || box.height <= 0) return 1;
  const wordWidth = longestWordWidth(painter, run);
  if (textFits(painter, run, box, wordWidth)) return 1;
  let low = FIT_MIN_SCALE;
  let high = 1;
  let best = FIT_MIN_SCALE;
  for (let i = 0; i < FIT_STEPS; i++) {
    const mid = (low + high) / 2;
    if (textFits(painter, scaleTextRun(run, mid), box, wordWidth * mid)) {
      best = mid;
      low = mid;
    } else {
      high = mid;
    }
  }
  return best;
}

// Fit factors by measurement identity: the live canvas asks the same question every frame and
// the answer depends only on what is measured, so a hit gives exactly the uncached result.
const CACHE_LIMIT = 2048;
const fitCache = new WeakMap<object, Map<string, number>>();

function fitKey(run: TextRun, box: Box): string {
  return (
    `${box.width}|${box.height}|${run.fontSize}|${run.letterSpacing}|${run.lineHeight}|` +
    `${run.fontWeight}|${run.italic ? 1 : 0}|${run.align}|${run.fontFamily.length}:` +
    `${run.fontFamily}|${run.text}`
  );
}

/** Shrinks (never enlarges) the run to the largest tried scale at which it fits the box. */
export function autoFitText(
  painter: Pick<Painter, "measureText" | "measureIdentity">,
  run: TextRun,
  box: Box,
): TextRun {
  const identity = painter.measureIdentity;
  let factor: number;
  if (identity === undefined) {
    factor = fitScale(painter, run, box);
  } else {
    let cache = fitCache.get(identity);
    if (cache === undefined) {
      cache = new Map();
      fitCache.set(identity, cache);
    }
    const key = fitKey(run, box);
    const cached = cache.get(key);
    if (cached === undefined) {
      factor = fitScale(painter, run, box);
      if (cache.size >= CACHE_LIMIT) cache.clear();
      cache.set(key, factor);
    } else {
      factor = cached;
    }
  }
  return factor === 1 ? run : scaleTextRun(run, factor);
}
