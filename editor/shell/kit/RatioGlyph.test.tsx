import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { ASPECT_PRESETS } from "../../model";
import { RatioGlyph } from "./RatioGlyph";

const preset = (id: string) => ASPECT_PRESETS.find((p) => p.id === id)!;

/** viewBox side, rect x, y, width, height. */
function glyph(id: string, lado?: number): number[] {
  const html = renderToStaticMarkup(<RatioGlyph preset={preset(id)} lado={lado} />);
  const side = /viewBox="0 0 (\d+) \d+"/.exec(html)![1];
  const rect = /<rect x="([\d.]+)" y="([\d.]+)" width="(\d+)" height="(\d+)" rx="2"/.exec(html)!;
  expect(html).toContain('aria-hidden="true"');
  expect(html).toContain('class="proporcion"');
  return [side, ...rect.slice(1)].map(Number);
}

describe("RatioGlyph", () => {
  it.each([
    ["16-9", undefined, [34, 2, 8.5, 30, 17]],
    ["16-9", 22, [26, 2, 7, 22, 12]],
    ["9-16", 22, [26, 7, 2, 12, 22]],
    // A square preset is drawn upright.
    ["1-1", undefined, [34, 2, 2, 30, 30]],
    ["4-5", 30, [34, 5, 2, 24, 30]],
  ])("draws %s with long side %s centred in its square", (id, lado, want) => {
    expect(glyph(id, lado)).toEqual(want);
  });
});
