import { readFileSync } from "node:fs";
import { join } from "node:path";
import { packageDir, packageVersion, SIMPLE_ICONS_DIR } from "./sources";
import { readSvgElements } from "./svgElements";

interface SimpleIconMeta {
  title: string;
  slug: string;
  hex: string;
  source: string;
}

export interface SimpleIcon {
  readonly slug: string;
  readonly title: string;
  /** Brand colour, "#rrggbb" lower case. */
  readonly hex: string;
  /** Path data on the package's 24 × 24 grid. */
  readonly d: string;
  /** Provenance: the publisher's brand page and the file taken. */
  readonly provenance: string;
}

let meta: SimpleIconMeta[] | null = null;

/** One icon of the pinned simple-icons package (CC0). */
export function simpleIcon(slug: string): SimpleIcon {
  meta ??= JSON.parse(
    readFileSync(join(packageDir("simple-icons"), "data", "simple-icons.json"), "utf8"),
  ) as SimpleIconMeta[];
  const m = meta.find((i) => i.slug === slug);
  if (!m) throw new Error(`simple-icons has no icon ${slug}`);
  const file = `${slug}.svg`;
  const elements = readSvgElements(readFileSync(join(SIMPLE_ICONS_DIR(), file), "utf8"), file);
  const paths = elements.filter((e) => e.name === "path");
  if (elements[0]?.attrs.viewBox !== "0 0 24 24" || paths.length !== 1 || !paths[0]!.attrs.d) {
    throw new Error(`${file}: expected one path on the 24 × 24 grid`);
  }
  return {
    slug,
    title: m.title,
    hex: `#${m.hex.toLowerCase()}`,
    d: paths[0]!.attrs.d,
    provenance: `${m.source} · simple-icons ${packageVersion("simple-icons")}, icons/${file}`,
  };
}
