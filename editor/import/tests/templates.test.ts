import {
  ASPECT_PRESETS,
  applyOperations,
  createProject,
  layoutArtboardElements,
  newId,
  type Artboard,
  type Asset,
  type Element,
  type Operation,
  type Project,
  type Release,
  type TextElement,
} from "../../model";
import {
  TEMPLATES,
  buildTemplateOps,
  findTemplate,
  templateElements,
  type CoverStyle,
  type TemplateApplication,
} from "../index";

const STYLE: CoverStyle = {
  background: {
    type: "gradient",
    gradient: {
      kind: "linear",
      angle: 110,
      stops: [
        { color: "#4c0b0b", offset: 0 },
        { color: "#2b080b", offset: 0.55 },
        { color: "#11050b", offset: 1 },
      ],
    },
  },
  textColor: "#ffffff",
  mutedTextColor: "#ffffffb0",
};

const DARK_STYLE: CoverStyle = {
  background: { type: "solid", color: "#f0e0d0" },
  textColor: "#0b0b10",
  mutedTextColor: "#0b0b10b0",
};

const COVER: Asset = {
  id: "cover00000000001",
  path: "assets/portada-1720000001.jpg",
  mimeType: "image/jpeg",
  width: 3000,
  height: 3000,
  byteSize: 123_456,
  source: {
    kind: "cover",
    provider: "itunes",
    remoteUrl: "https://is1-ssl.mzstatic.com/x/3000x3000bb.jpg",
  },
};

const RELEASE: Release = {
  provider: "appleMusic",
  providerId: "1720000001",
  title: "Mónaco",
  artist: "Bad Bunny",
  albumName: "nadie sabe lo que va a pasar mañana",
  releaseDate: "2023-10-13T12:00:00Z",
  coverAssetId: COVER.id,
  links: { itunes: "https://music.apple.com/es/album/monaco/1" },
};

function app(id: string, fields: Partial<TemplateApplication> = {}): TemplateApplication {
  return { template: findTemplate(id), release: RELEASE, style: STYLE, cover: COVER, ...fields };
}

function freeShape(name: string): Element {
  return {
    id: newId(),
    name,
    type: "shape",
    box: { x: 0.1, y: 0.1, width: 0.2, height: 0.2 },
    constraints: { horizontal: "center", vertical: "middle", scale: "fit" },
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot: "free",
    shape: "ellipse",
    fill: { type: "solid", color: "#ff0000" },
    stroke: null,
    cornerRadius: 0,
  };
}

function withElements(elements: Element[], fields: Partial<Project> = {}): Project {
  const project = createProject({ now: "2026-12-16T09:00:00.000Z" });
  return applyOperations(
    { ...project, ...fields },
    elements.map((element, index): Operation => ({ type: "element.add", element, index })),
  );
}

const shape = (ops: Operation[]) =>
  ops.map((op) =>
    op.type === "element.add" || op.type === "element.remove"
      ? `${op.type} ${op.index} ${op.element.slot}${op.element.type === "shape" && op.element.slot !== "free" ? " (pill)" : ""}`
      : op.type,
  );

describe("findTemplate and TEMPLATES", () => {
  it("lists six templates in order and falls back to the first", () => {
    expect(TEMPLATES.map((t) => t.id)).toEqual([
      "clasica",
      "minimal",
      "cartel",
      "historia",
      "banner",
      "carrusel",
    ]);
    expect(findTemplate("nada").id).toBe("clasica");
    expect(findTemplate(null).id).toBe("clasica");
    expect(findTemplate("banner").name).toBe("Banner");
  });
});

describe("buildTemplateOps", () => {
  it("puts the card above three free elements in one list of operations", () => {
    const project = withElements([freeShape("a"), freeShape("b"), freeShape("c")]);
    const ops = buildTemplateOps(project, app("clasica"));
    expect(shape(ops)).toEqual([
      "asset.add",
      "element.add 3 availability (pill)",
      "element.add 4 cover",
      "element.add 5 availability",
      "element.add 6 title",
      "element.add 7 artist",
      "artboard.update",
      "project.update",
    ]);
    const after = applyOperations(project, ops);
    expect(after.elements.slice(0, 3)).toEqual(project.elements);
    expect(after.assets[COVER.id]).toEqual(COVER);
  });

  it("removes slot elements from the last down and adds after the free ones", () => {
    const empty = withElements([]);
    const card = applyOperations(empty, buildTemplateOps(empty, app("clasica"))).elements;
    const title = card.find((e) => e.slot === "title")!;
    const cover = card.find((e) => e.slot === "cover")!;
    const project = withElements([freeShape("a"), title, freeShape("b"), cover], {
      assets: { [COVER.id]: COVER },
    });
    const ops = buildTemplateOps(project, app("carrusel"));
    expect(shape(ops)).toEqual([
      "element.remove 3 cover",
      "element.remove 1 title",
      "element.add 2 cover",
      "element.add 3 title",
      "element.add 4 artist",
      "element.add 5 availability",
      "artboard.update",
      "project.update",
    ]);
    const after = applyOperations(project, ops);
    expect(after.elements.map((e) => e.name)).toEqual([
      "a",
      "b",
      "Portada",
      "Título",
      "Artista",
      "Ya disponible",
    ]);
  });

  it("colours the pill, its text and the badges after the style's text colour", () => {
    const light = templateElements(app("clasica"));
    expect(light[0]).toMatchObject({ type: "shape", fill: { type: "solid", color: "#ffffff" } });
    expect((light[2] as TextElement).style.paint).toEqual({ type: "solid", color: "#0b0b10" });
    const dark = templateElements(app("clasica", { style: DARK_STYLE }));
    expect(dark[0]).toMatchObject({ fill: { type: "solid", color: "#0b0b10" } });
    expect((dark[2] as TextElement).style.paint).toEqual({ type: "solid", color: "#ffffff" });
    // Without a pill the availability line takes the plain text colour.
    const badgesOf = (style: CoverStyle) => templateElements(app("cartel", { style })).at(-1);
    expect(badgesOf(STYLE)).toMatchObject({ type: "platformBadges", iconVariant: "white" });
    expect(badgesOf(DARK_STYLE)).toMatchObject({ type: "platformBadges", iconVariant: "black" });
    expect((templateElements(app("cartel"))[3] as TextElement).style.paint).toEqual({
      type: "solid",
      color: "#ffffff",
    });
  });

  it.each([
    ["minimal", "image"],
    ["historia", "image"],
    ["clasica", "style"],
    ["cartel", "style"],
    ["banner", "style"],
    ["carrusel", "style"],
  ])("gives %s the %s background", (id, kind) => {
    const project = withElements([]);
    const ops = buildTemplateOps(project, app(id));
    const update = ops.find((op) => op.type === "artboard.update");
    expect(update).toMatchObject({ id: project.primaryArtboardId, before: project.artboards[0] });
    const background = (update as { after: Artboard }).after.background;
    expect(background).toEqual(
      kind === "image"
        ? {
            type: "image",
            assetId: COVER.id,
            fit: "cover",
            effects: { blur: 0.09, grayscale: 0, brightness: 0.45, tint: null },
          }
        : STYLE.background,
    );
  });

  it("without a cover adds no cover, keeps the style's background and the background origin", () => {
    const meta = { derivedFromAssetId: "old0000000000000", auto: true } as const;
    const project = withElements([], { name: "Mi lanzamiento", backgroundMeta: meta });
    for (const template of TEMPLATES) {
      const ops = buildTemplateOps(project, app(template.id, { cover: null }));
      expect(ops.some((op) => op.type === "asset.add")).toBe(false);
      const after = applyOperations(project, ops);
      expect(after.elements.some((e) => e.slot === "cover")).toBe(false);
      expect(after.artboards[0]!.background).toEqual(STYLE.background);
      expect(after.backgroundMeta).toEqual(meta);
      expect(after.name).toBe("Mi lanzamiento");
      expect(after.templateId).toBe(template.id);
    }
  });

  it("names an unnamed project after the release and records the cover as the background's origin", () => {
    const project = withElements([]);
    const after = applyOperations(project, buildTemplateOps(project, app("banner")));
    expect([after.name, after.release, after.templateId, after.backgroundMeta]).toEqual([
      "Mónaco",
      RELEASE,
      "banner",
      { derivedFromAssetId: COVER.id, auto: true },
    ]);
  });

  it("adds the cover asset only when the project lacks it", () => {
    const project = withElements([], { assets: { [COVER.id]: COVER } });
    expect(buildTemplateOps(project, app("clasica")).some((op) => op.type === "asset.add")).toBe(
      false,
    );
  });
});

describe("each template on a fresh project", () => {
  const EXPECTED: Record<string, string[]> = {
    clasica: ["Fondo de disponible", "Portada", "Ya disponible", "Título", "Artista"],
    minimal: ["Portada", "Título", "Artista", "Ya disponible", "Plataformas"],
    cartel: ["Portada", "Título", "Artista", "Ya disponible", "Plataformas"],
    historia: ["Portada", "Título", "Artista", "Ya disponible", "Plataformas"],
    banner: ["Portada", "Título", "Artista", "Ya disponible", "Plataformas"],
    carrusel: ["Portada", "Título", "Artista", "Ya disponible"],
  };

  it.each(TEMPLATES.map((t) => [t.id]))("%s builds its card with fresh records", (id) => {
    const template = findTemplate(id);
    const project = withElements([]);
    const after = applyOperations(project, buildTemplateOps(project, app(id)));
    expect(after.elements.map((e) => e.name)).toEqual(EXPECTED[id]);
    expect(new Set(after.elements.map((e) => e.id)).size).toBe(after.elements.length);
    for (const element of after.elements) {
      expect(element).toMatchObject({ rotation: 0, opacity: 1, visible: true, locked: false });
      expect(element.animation).toBeUndefined();
      expect(element.id).toMatch(/^[0-9a-z]{16}$/);
    }
    const cover = after.elements.find((e) => e.slot === "cover")!;
    expect(cover).toMatchObject({
      type: "image",
      assetId: COVER.id,
      box: template.cover.box,
      constraints: template.cover.constraints,
      cornerRadius: template.cover.cornerRadius,
      effects: { blur: 0, grayscale: 0, brightness: 1, tint: null },
    });
    for (const text of template.texts) {
      const element = after.elements.find(
        (e) => e.type === "text" && e.slot === text.role,
      ) as TextElement;
      expect(element.box).toEqual(text.box);
      expect(element.text).toBe(
        { title: "Mónaco", artist: "Bad Bunny", availability: "Ya disponible" }[text.role],
      );
      expect(element.style).toMatchObject(text.style);
    }
    const badges = after.elements.find((e) => e.type === "platformBadges");
    if (template.platforms) {
      expect(badges).toMatchObject({
        platforms: ["spotify", "ytmusic"],
        iconTint: null,
        labelStyle: null,
        showNames: false,
      });
    } else expect(badges).toBeUndefined();
  });

  it("builds the title of clasica exactly", () => {
    const title = templateElements(app("clasica")).find((e) => e.slot === "title");
    expect(title).toEqual({
      id: title!.id,
      name: "Título",
      type: "text",
      box: { x: 0.08, y: 0.845, width: 0.84, height: 0.09 },
      constraints: { horizontal: "center", vertical: "bottom", scale: "fit" },
      rotation: 0,
      opacity: 1,
      visible: true,
      locked: false,
      slot: "title",
      text: "Mónaco",
      style: {
        fontFamily: "Inter",
        fontWeight: 800,
        italic: false,
        fontSize: 0.082,
        autoFit: true,
        letterSpacing: -0.02,
        lineHeight: 1.1,
        align: "center",
        transform: "uppercase",
        paint: { type: "solid", color: "#ffffff" },
        stroke: null,
        shadow: null,
      },
    });
  });

  it("mutes only the artist line", () => {
    for (const template of TEMPLATES) {
      expect(template.texts.filter((t) => t.muted).map((t) => t.role)).toEqual(["artist"]);
      const artist = templateElements(app(template.id)).find(
        (e) => e.slot === "artist",
      ) as TextElement;
      expect(artist.style.paint).toEqual({ type: "solid", color: "#ffffffb0" });
    }
  });

  it("lays the card out inside every format it recommends, from any of them as primary", () => {
    const artboardFor = (preset: (typeof ASPECT_PRESETS)[number]): Artboard => ({
      id: newId(),
      name: preset.label,
      ratio: preset.ratio,
      orientation: preset.orientation,
      background: { type: "solid", color: "#000000" },
      overrides: {},
    });
    for (const template of TEMPLATES) {
      const formats = ASPECT_PRESETS.filter((p) => template.recommended.includes(p.id));
      for (const primary of formats) {
        const base = createProject({ ratio: primary.ratio, orientation: primary.orientation });
        const project = { ...base, artboards: [...base.artboards, ...formats.map(artboardFor)] };
        const after = applyOperations(project, buildTemplateOps(project, app(template.id)));
        for (const artboard of after.artboards) {
          const boxes = layoutArtboardElements(after, artboard).map((p) => p.box);
          expect(boxes).toHaveLength(after.elements.length);
          for (const box of boxes) {
            expect(box.x).toBeGreaterThanOrEqual(-1e-9);
            expect(box.y).toBeGreaterThanOrEqual(-1e-9);
            expect(box.x + box.width).toBeLessThanOrEqual(1 + 1e-9);
            expect(box.y + box.height).toBeLessThanOrEqual(1 + 1e-9);
          }
        }
      }
    }
  });
});
