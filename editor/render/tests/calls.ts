import type { PainterCall } from "../recordingPainter";

/** Rounds every number to 1e-9 so that expected calls can be written as plain decimals. */
export function rounded<T>(value: T): T {
  if (typeof value === "number") return (Math.round(value * 1e9) / 1e9 + 0) as T;
  if (Array.isArray(value)) return value.map(rounded) as T;
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, rounded(v)])) as T;
  }
  return value;
}

/** For a single element: the calls between its frame (save, moves, optional group) and its closing. */
export function contentCalls(calls: readonly PainterCall[]): PainterCall[] {
  const start = calls.findIndex((c) => c.op === "save");
  if (start < 0) return [];
  const faded = calls[start + 5]?.op === "pushOpacity";
  const from = start + 5 + (faded ? 1 : 0);
  const to = calls.length - 1 - (faded ? 1 : 0);
  return calls.slice(from, to);
}
