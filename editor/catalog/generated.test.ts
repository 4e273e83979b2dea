import { join } from "node:path";
import { generateCatalog, staleOutputs } from "../../scripts/catalog/outputs";

const ROOT = join(__dirname, "..", "..");

describe("generated catalogue outputs", () => {
  it("are current with the pinned packages (npm run gen:catalog rewrites them)", async () => {
    const outputs = await generateCatalog();
    expect(outputs.size).toBeGreaterThan(10);
    expect(staleOutputs(outputs, ROOT)).toEqual([]);
    // It renders every logo and unpacks the emoji font: slow on a busy machine.
  }, 90_000);
});
