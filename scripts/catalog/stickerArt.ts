import { readFileSync } from "node:fs";
import { join } from "node:path";
import { STICKER_ROWS } from "../../editor/catalog/stickerRows";
import { TWEMOJI_SVG_DIR } from "./sources";
import { GENERATED_HEADER, lit } from "./tsOutput";
import { twemojiShapes } from "./twemoji";

/** The source of twemojiShapes.generated.ts: every emoji sticker's shapes by code point. */
export function twemojiShapesModule(): string {
  const lines = [
    GENERATED_HEADER,
    'import type { StickerShape } from "./stickerTypes";',
    "",
    "// Twemoji graphics, CC-BY 4.0: the credit is shown wherever they are.",
    "export const TWEMOJI_SHAPES: Readonly<Record<string, readonly StickerShape[]>> = {",
  ];
  for (const row of STICKER_ROWS) {
    if (!("emoji" in row.art)) continue;
    const file = `${row.art.emoji}.svg`;
    const shapes = twemojiShapes(readFileSync(join(TWEMOJI_SVG_DIR(), file), "utf8"), file);
    lines.push(`  ${lit(row.art.emoji)}: [`);
    for (const s of shapes) {
      lines.push(`    { d: ${lit(s.d)}, color: ${lit(s.color)}, evenOdd: ${s.evenOdd} },`);
    }
    lines.push("  ],");
  }
  lines.push("};", "");
  return lines.join("\n");
}
