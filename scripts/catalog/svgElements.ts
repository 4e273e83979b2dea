// Just enough of SVG's XML to read the flat icon files of the pinned packages: elements with
// attributes, nested groups that pass a fill down, no entities, no CDATA.

export interface SvgElement {
  readonly name: string;
  readonly attrs: Readonly<Record<string, string>>;
  /** Attributes inherited from enclosing groups, nearest last. */
  readonly inherited: Readonly<Record<string, string>>;
}

const TAG = /<(\/?)([A-Za-z][\w:-]*)((?:\s+[\w:-]+\s*=\s*"[^"]*")*)\s*(\/?)>/g;
const ATTR = /([\w:-]+)\s*=\s*"([^"]*)"/g;

function attributesOf(text: string): Record<string, string> {
  const attrs: Record<string, string> = {};
  for (const m of text.matchAll(ATTR)) attrs[m[1]!] = m[2]!;
  return attrs;
}

/** Every element in document order; the root attributes come first as "svg". */
export function readSvgElements(svg: string, file: string): SvgElement[] {
  const body = svg.replace(/<\?xml[^>]*\?>/g, "").replace(/<!--[\s\S]*?-->/g, "");
  const out: SvgElement[] = [];
  const stack: { name: string; attrs: Record<string, string> }[] = [];
  let last = 0;
  for (const m of body.matchAll(TAG)) {
    const between = body.slice(last, m.index).trim();
    if (between !== "" && stack.at(-1)?.name !== "title") {
      throw new Error(`${file}: unexpected text ${JSON.stringify(between.slice(0, 40))}`);
    }
    last = m.index + m[0].length;
    const [, closing, name, attrText, selfClosing] = m;
    if (closing) {
      if (stack.pop()?.name !== name) throw new Error(`${file}: unbalanced </${name}>`);
      continue;
    }
    const attrs = attributesOf(attrText!);
    const inherited = Object.assign({}, ...stack.map((s) => s.attrs)) as Record<string, string>;
    out.push({ name: name!, attrs, inherited });
    if (!selfClosing) stack.push({ name: name!, attrs });
  }
  if (stack.length > 0) throw new Error(`${file}: <${stack.at(-1)!.name}> is never closed`);
  if (body.slice(last).trim() !== "") throw new Error(`${file}: text after the last element`);
  return out;
}
