// Builds the catalogue data and assets from the pinned npm packages:
//   npm run gen:catalog            writes them
//   npm run gen:catalog -- --check fails when a committed output is not current
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { generateCatalog, outputBytes, staleOutputs } from "./outputs";

const ROOT = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

async function main(): Promise<void> {
  const check = process.argv.includes("--check");
  const outputs = await generateCatalog();
  const stale = staleOutputs(outputs, ROOT);
  if (check && stale.length > 0) {
    console.error(`Not current, run npm run gen:catalog: ${stale.join(", ")}`);
    process.exit(1);
  }
  if (!check) {
    for (const file of stale) {
      const path = join(ROOT, file);
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, outputBytes(outputs.get(file)!));
    }
  }
  console.log(check ? "Catalogue outputs are current." : `Wrote ${stale.length} file(s).`);
}

main().catch((err: unknown) => {
  console.error(err instanceof Error ? err.message : err);
  process.exit(1);
});
