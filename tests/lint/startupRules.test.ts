// The lint rule that keeps costly objects out of module loading, run on small texts.
import path from "node:path";
import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

const ROOT = path.resolve(import.meta.dirname, "../..");
let eslint: ESLint;

beforeAll(() => {
  eslint = new ESLint({ cwd: ROOT });
});

async function restricted(code: string): Promise<number> {
  const [result] = await eslint.lintText(code, {
    filePath: path.join(ROOT, "editor/import/probe.ts"),
  });
  return result!.messages.filter((m) => m.ruleId === "startup/no-intl-at-load").length;
}

describe("Intl objects at module load", () => {
  it.each([
    ['const s = new Intl.Segmenter("es");\nexport const f = () => s;\n', 1],
    ['export const C = new Intl.Collator("es");\n', 1],
    ['export const C = { c: new Intl.Collator("es") };\n', 1],
    ['new Intl.DateTimeFormat("es");\n', 1],
    // Made on first use.
    [
      'let s: Intl.Segmenter | null = null;\nexport const f = () => (s ??= new Intl.Segmenter("es"));\n',
      0,
    ],
    ['export function f() {\n  return new Intl.Segmenter("es");\n}\n', 0],
    ["export const d = new Date(0);\n", 0],
  ])("%j: %i complaint(s)", async (code, count) => {
    expect(await restricted(code)).toBe(count);
  });
});
