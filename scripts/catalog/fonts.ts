import { readFileSync } from "node:fs";
import { join } from "node:path";
import { FONT_FAMILIES } from "../../editor/catalog/fonts";
import { INTER_DIR } from "./sources";

/** Each face of the font table, copied from the pinned inter-font package, and its licence. */
export function fontOutputs(): Map<string, Uint8Array> {
  const out = new Map<string, Uint8Array>();
  for (const family of FONT_FAMILIES) {
    for (const face of family.faces) {
      const name = face.file.slice(face.file.lastIndexOf("/") + 1);
      out.set(`assets/${face.file}`, readFileSync(join(INTER_DIR(), "ttf", name)));
    }
  }
  out.set("assets/fonts/OFL.txt", readFileSync(join(INTER_DIR(), "OFL.txt")));
  return out;
}
