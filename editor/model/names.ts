import { UNTITLED_NAME } from "./defaults";

/** The wanted name, trimmed, or with the first free " 2", " 3", … when it is taken. */
export function uniqueName(wanted: string | null, taken: readonly string[]): string {
  const base = wanted?.trim() || UNTITLED_NAME;
  const used = new Set(taken);
  if (!used.has(base)) return base;
  for (let n = 2; ; n++) {
    const candidate = `${base} ${n}`;
    if (!used.has(candidate)) return candidate;
  }
}
