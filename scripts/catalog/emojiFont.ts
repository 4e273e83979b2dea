import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { EMOJI_FONT_FILE } from "../../editor/catalog/fonts";
import { packageDir } from "./sources";

// fontTools undoes the WOFF2 packing (the full canvaskit build reads only plain TrueType). The
// timestamp is kept so the same package always gives the same bytes.
const UNPACK = [
  "import sys",
  "from fontTools.ttLib import TTFont",
  "f = TTFont(sys.argv[1], recalcTimestamp=False)",
  "f.flavor = None",
  "f.save(sys.argv[2])",
].join("\n");

// A pyenv or virtualenv python may lack the system's fontTools; the system one has it.
const PYTHONS = ["python3", "/usr/bin/python3"];

function unpackWoff2(src: string, dst: string): void {
  const failures: string[] = [];
  for (const python of PYTHONS) {
    try {
      execFileSync(python, ["-c", UNPACK, src, dst], { stdio: ["ignore", "ignore", "pipe"] });
      return;
    } catch (err) {
      failures.push(`${python}: ${err instanceof Error ? err.message.split("\n")[0] : err}`);
    }
  }
  throw new Error(
    `Cannot convert the emoji font; install python3-fonttools and python3-brotli (${failures.join("; ")})`,
  );
}

/** The Twemoji COLR face as TrueType, and the licence of the font file. */
export function emojiFontOutputs(): Map<string, Uint8Array> {
  const dir = packageDir("twemoji-colr-font");
  const work = mkdtempSync(join(tmpdir(), "vantile-emoji-"));
  try {
    const ttf = join(work, "emoji.ttf");
    unpackWoff2(join(dir, "twemoji.woff2"), ttf);
    return new Map([
      [`assets/${EMOJI_FONT_FILE}`, readFileSync(ttf)],
      ["assets/fonts/LICENSE-twemoji-colr.txt", readFileSync(join(dir, "LICENSE"))],
    ]);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
