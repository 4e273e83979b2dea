// The template panel and sketches as markup; the interactive panels run in the browser tests.
import { renderToStaticMarkup } from "react-dom/server";
import { TEMPLATES, TemplateSketch, TemplatesPanel, findTemplate } from "../index";

function parse(html: string): Array<{ tag: string; attrs: Record<string, string> }> {
  return [...html.matchAll(/<(\w+)([^>]*)>/g)].map(([, tag, rest]) => ({
    tag: tag!,
    attrs: Object.fromEntries(
      [...rest!.matchAll(/([\w-]+)="([^"]*)"/g)].map(([, k, v]) => [k!, v!]),
    ),
  }));
}

describe("TemplateSketch", () => {
  it.each([
    ["clasica", 100],
    ["minimal", 100],
    ["cartel", 67],
    ["historia", 56],
    ["banner", 178],
    ["carrusel", 75],
  ])("draws %s on a %i × 100 picture", (id, width) => {
    const [svg, ...rects] = parse(
      renderToStaticMarkup(<TemplateSketch plantilla={findTemplate(id)} />),
    );
    expect(svg).toMatchObject({
      tag: "svg",
      attrs: {
        viewBox: `0 0 ${width} 100`,
        class: `croquis ${findTemplate(id).background}`,
        style: `aspect-ratio:${width} / 100`,
        "aria-hidden": "true",
      },
    });
    expect(rects[0]!.attrs).toMatchObject({ class: "lienzo", width: String(width), height: "100" });
  });

  it("places the blocks of clasica with their corner radii", () => {
    const rects = parse(
      renderToStaticMarkup(<TemplateSketch plantilla={findTemplate("clasica")} />),
    )
      .slice(1)
      .map((e) => [
        e.attrs.class,
        +e.attrs.x!,
        +e.attrs.y!,
        +e.attrs.width!,
        +e.attrs.height!,
        +e.attrs.rx!,
      ]);
    const near = (values: Array<string | number | undefined>) =>
      values.map((v) => (typeof v === "number" ? Math.round(v * 1000) / 1000 : v));
    expect(rects.map(near)).toEqual([
      ["lienzo", 0, 0, 100, 100, NaN],
      ["portada", 16, 13, 68, 68, 4],
      ["pastilla", 30, 3.6, 40, 6.8, 50],
      ["texto", 32, 4.5, 36, 5, 1],
      ["texto", 8, 84.5, 84, 9, 1],
      ["texto tenue", 8, 93.5, 84, 5, 1],
    ]);
    const banner = parse(
      renderToStaticMarkup(<TemplateSketch plantilla={findTemplate("banner")} />),
    );
    expect(banner.at(-1)!.attrs).toMatchObject({ class: "plataformas", rx: "1" });
  });
});

describe("TemplatesPanel", () => {
  const render = (props: Partial<Parameters<typeof TemplatesPanel>[0]> = {}) =>
    renderToStaticMarkup(
      <TemplatesPanel
        actual="banner"
        hayCancion
        busy={false}
        onPick={() => undefined}
        {...props}
      />,
    );
  const buttons = (html: string) => parse(html).filter((e) => e.tag === "button");

  it("marks the project's template as active and lists the formats it suits", () => {
    const html = render();
    expect(buttons(html).map((b) => b.attrs.class)).toEqual(
      TEMPLATES.map((t) => (t.id === "banner" ? "md-state activa" : "md-state")),
    );
    expect(buttons(html).some((b) => "disabled" in b.attrs)).toBe(false);
    expect(html).toContain("Es un solo paso de deshacer.");
    const chips = (name: string) => {
      const item = html.split("<li>").find((li) => li.includes(`<strong>${name}</strong>`))!;
      return [...item.matchAll(/<span class="md-chip dense">([^<]*)<\/span>/g)].map((m) => m[1]);
    };
    expect(chips("Banner")).toEqual(["16:9", "1.91:1"]);
    expect(chips("Historia")).toEqual(["9:16"]);
    expect(html).toContain("<em>Portada difuminada</em>");
  });

  it("disables every template while busy and without a release, then warns", () => {
    for (const props of [{ busy: true }, { hayCancion: false }]) {
      const html = render(props);
      expect(buttons(html).every((b) => "disabled" in b.attrs)).toBe(true);
    }
    expect(render({ hayCancion: false })).toContain(
      '<p class="md-banner warn">Una plantilla coloca la portada, el título y el artista, así que primero hay que importar una canción desde la galería.</p>',
    );
  });
});
