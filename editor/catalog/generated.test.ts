import { readFileSync } from "node:fs";
import { join } from "node:path";
import { generateCatalog } from "../../scripts/catalog/outputs";

const ROOT = join(__dirname, "..", "..");

describe("generated catalogue outputs", () => {
  it("are current with the pinned packages (npm run gen:catalog rewrites them)", async () => {
    const outputs = await generateCatalog();
    expect(outputs.size).toBeGreaterThan(10);
    const stale = [...outputs]
      .filter(([file, content]) => {
        const expected = typeof content === "string" ? Buffer.from(content, "utf8") : content;
        try {
          return Buffer.compare(readFileSync(join(ROOT, file)), expected) !== 0;
        } catch {
          return true;
        }
      })
      .map(([file]) => file);
    expect(stale).toEqual([]);
  });
});
