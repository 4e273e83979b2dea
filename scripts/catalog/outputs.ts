import { readFileSync } from "node:fs";
import { join } from "node:path";
import { appIconOutputs } from "./appIcon";
import { brandShapesModule } from "./brandArt";
import { loadCanvasKit } from "./canvasKit";
import { emojiFontOutputs } from "./emojiFont";
import { fontOutputs } from "./fonts";
import { noticeText } from "./notice";
import { rasterLogoOutputs } from "./rasterLogos";
import { packageDir } from "./sources";
import { twemojiShapesModule } from "./stickerArt";

/** Repository-relative path to content: text for sources, bytes for binary assets. */
export type CatalogOutputs = Map<string, string | Uint8Array>;

/** The bytes written for an output. */
export function outputBytes(content: string | Uint8Array): Uint8Array {
  return typeof content === "string" ? Buffer.from(content, "utf8") : content;
}

/** The outputs whose file under `root` is missing or holds other bytes, in output order. */
export function staleOutputs(outputs: CatalogOutputs, root: string): string[] {
  return [...outputs]
    .filter(([file, content]) => {
      try {
        return Buffer.compare(readFileSync(join(root, file)), outputBytes(content)) !== 0;
      } catch {
        return true;
      }
    })
    .map(([file]) => file);
}

/** Everything the generator writes, built in memory. */
export async function generateCatalog(): Promise<CatalogOutputs> {
  const ck = await loadCanvasKit();
  const out: CatalogOutputs = new Map();
  out.set("editor/catalog/twemojiShapes.generated.ts", twemojiShapesModule());
  out.set("editor/catalog/brandShapes.generated.ts", brandShapesModule(ck));
  for (const [path, content] of rasterLogoOutputs(ck)) out.set(path, content);
  for (const [path, content] of fontOutputs()) out.set(path, content);
  for (const [path, content] of emojiFontOutputs()) out.set(path, content);
  out.set(
    "assets/platforms/LICENSE-simple-icons.txt",
    readFileSync(join(packageDir("simple-icons"), "LICENSE.md")),
  );
  for (const [path, content] of appIconOutputs(ck)) out.set(path, content);
  out.set("assets/NOTICE.txt", noticeText());
  return out;
}
