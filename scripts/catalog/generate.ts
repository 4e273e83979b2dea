// Builds the catalogue data and assets from the pinned npm packages:
//   npm run gen:catalog            writes them
//   npm run gen:catalog -- --check fails when a committed output is not current
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { generateCatalog } from "./outputs";

const ROOT = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

function sameBytes(path: string, content: Uint8Array): boolean {
  try {
    return Buffer.compare(readFileSync(path), content) === 0;
  } catch {
    return false;
  }
}

async function main(): Promise<void> {
  const check = process.argv.includes("--check");
  const outputs = await generateCatalog();
  const stale: string[] = [];
  for (const [file, content] of outputs) {
    const path = join(ROOT, file);
    const bytes = typeof content === "string" ? Buffer.from(content, "utf8") : content;
    if (sameBytes(path, bytes)) continue;
    stale.push(relative(ROOT, path));
    if (!check) {
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, bytes);
    }
  }
  if (check && stale.length > 0) {
    console.error(`Not current, run npm run gen:catalog: ${stale.join(", ")}`);
    process.exit(1);
  }
  console.log(check ? "Catalogue outputs are current." : `Wrote ${stale.length} file(s).`);
}

main().catch((err: unknown) => {
  console.error(err instanceof Error ? err.message : err);
  process.exit(1);
});
