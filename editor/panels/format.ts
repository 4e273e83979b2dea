// How the panels write numbers: fractions as percentages, times in seconds with a comma.

/** Rounded to hundredths, as number fields show their value. */
export function roundForDisplay(v: number): number {
  return Math.round(v * 100) / 100;
}

/** Avoids "-0" and "-0.0" for values that round to nothing. */
function unsigned(text: string): string {
  return /^-0(\.0+)?$/.test(text) ? text.slice(1) : text;
}

/** 0.4 → "40 %". */
export function wholePercent(v: number): string {
  return `${unsigned(String(Math.round(v * 100)))} %`;
}

/** 0.004 → "0.4 %". */
export function oneDecimalPercent(v: number): string {
  return `${unsigned((v * 100).toFixed(1))} %`;
}

/** A corner radius is a fraction of the shorter side, so 0.5 is a full round: "100 %". */
export function cornerPercent(v: number): string {
  return `${unsigned(String(Math.round(v * 200)))} %`;
}

/** 44.6 → "45°". */
export function degrees(v: number): string {
  return `${unsigned(String(Math.round(v)))}°`;
}

/** 1.2 → "1.20×". */
export function lineFactor(v: number): string {
  return `${v.toFixed(2)}×`;
}

/** Seconds in their shortest writing: 0.5 → "0,5 s", 2 → "2 s". */
export function cycleSeconds(seconds: number): string {
  return `${String(seconds).replace(".", ",")} s`;
}

/** Milliseconds as seconds with two decimals: 1500 → "1,50 s". */
export function formatLoopTime(ms: number): string {
  return `${(ms / 1000).toFixed(2).replace(".", ",")} s`;
}
