// The lint configuration's layer rules, run through ESLint on small files that exist only here.
import path from "node:path";
import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

const ROOT = path.resolve(import.meta.dirname, "../..");
const LAYER_RULES = new Set(["vantile/interface-order", "no-restricted-imports"]);
let eslint: ESLint;

beforeAll(() => {
  eslint = new ESLint({ cwd: ROOT });
});

/** The layer rules' complaints about one file with the given text. */
async function layerErrors(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: path.join(ROOT, file) });
  return result!.messages.filter((m) => LAYER_RULES.has(m.ruleId ?? "")).map((m) => m.ruleId!);
}

const uses = (source: string) => `import * as x from "${source}";\nexport const y = x;\n`;

describe("the interface order", () => {
  it.each([
    // An upward import, whatever its form.
    ["editor/canvas/probe.ts", uses("../panels"), false],
    ["editor/canvas/probe.ts", `import type { A } from "../panels";\nexport type B = A;\n`, false],
    ["editor/canvas/probe.ts", `export * from "../panels";\n`, false],
    ["editor/canvas/probe.ts", `export const p = import("../panels");\n`, false],
    ["editor/shell/session/probe.ts", uses("../../canvas"), false],
    ["editor/shell/kit/probe.tsx", uses("../session"), false],
    ["editor/shell/session/probe.ts", uses(".."), false],
    ["editor/panels/probe.ts", uses("../export"), false],
    // Two layers of one rank stay apart.
    ["editor/canvas/probe.ts", uses("../import"), false],
    ["editor/export/probe.ts", uses("../cloud"), false],
    ["editor/shell/session/probe.ts", uses("../updates"), false],
    // Downward imports and the layer's own files.
    ["editor/panels/probe.ts", uses("../canvas"), true],
    ["editor/panels/probe.ts", uses("../import"), true],
    ["editor/export/probe.ts", uses("../panels"), true],
    ["editor/cloud/screens/probe.tsx", uses("../../shell"), true],
    ["editor/shell/session/probe.ts", uses("../messages"), true],
    ["editor/shell/updates/probe.ts", uses("../kit"), true],
    ["editor/canvas/probe.ts", uses("./groups"), true],
    ["editor/shell/screens/probe.tsx", uses("../../cloud"), true],
  ])("%s: %j passes: %s", async (file, code, passes) => {
    const errors = await layerErrors(file, code);
    expect(errors.length === 0).toBe(passes);
  });

  it.each([
    ["editor/main.tsx", uses("./shell/screens"), true],
    ["editor/panels/probe.ts", uses("../shell/screens"), false],
    ["editor/panels/probe.ts", uses("../shell/screens/wiring"), false],
    ["editor/shell/probe.ts", uses("./screens"), false],
    ["editor/model/probe.ts", uses("../shell/screens"), false],
    // Tests put layers together, and take the session wiring but nothing else of the screens.
    ["editor/shell/session/probe.test.ts", uses("../../canvas"), true],
    ["editor/shell/session/fixtures.ts", uses("../screens/wiring"), true],
    ["editor/cloud/browser/main.tsx", uses("../../shell/screens/wiring"), true],
    ["editor/cloud/browser/main.tsx", uses("../../shell/screens"), false],
    ["editor/shell/session/probe.test.ts", uses("../screens/App"), false],
  ])("screens from %s: %j passes: %s", async (file, code, passes) => {
    const errors = await layerErrors(file, code);
    expect(errors.length === 0).toBe(passes);
  });
});
