// Writes the bench project with a history of the given length to a file, for the benchmarks
// that open it in the real program.
//   npx tsx bench/support/writeProjectFile.ts <path> <entries>
import { writeFileSync } from "node:fs";
import { benchProjectFile } from "./project";

const [path, count] = process.argv.slice(2);
const entries = Number(count);
if (!path || !Number.isInteger(entries) || entries < 0) {
  throw new Error("usage: writeProjectFile.ts <path> <entries>");
}
writeFileSync(
  path,
  benchProjectFile(`benchopen${String(entries).padStart(7, "0")}`, entries).bytes,
);
