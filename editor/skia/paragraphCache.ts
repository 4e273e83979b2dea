import type { Paragraph } from "canvaskit-wasm";

/**
 * Laid-out paragraphs of text passes, by everything that shapes them. A text drawn again with the
 * same run, pass and width (the live canvas draws every text every frame) reuses its layout;
 * laying out is deterministic, so the drawing is the same. The oldest entries go beyond the limit.
 */
const MAX_PARAGRAPHS = 96;
const paragraphs = new Map<string, Paragraph>();

export function cachedParagraph(key: string, make: () => Paragraph): Paragraph {
  let paragraph = paragraphs.get(key);
  if (paragraph !== undefined) {
    paragraphs.delete(key);
    paragraphs.set(key, paragraph);
    return paragraph;
  }
  paragraph = make();
  paragraphs.set(key, paragraph);
  if (paragraphs.size > MAX_PARAGRAPHS) {
    const [oldKey, old] = paragraphs.entries().next().value as [string, Paragraph];
    paragraphs.delete(oldKey);
    old.delete();
  }
  return paragraph;
}

/** Releases every cached paragraph. */
export function clearParagraphCache(): void {
  for (const paragraph of paragraphs.values()) paragraph.delete();
  paragraphs.clear();
}
