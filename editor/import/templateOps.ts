// Applying a template: the card's elements, the primary artboard's background and the project
// fields, as one list of operations the caller applies as one batch.
import {
  DEFAULT_BADGE_PLATFORMS,
  newId,
  pickProjectFields,
  type Asset,
  type Background,
  type Element,
  type ElementBase,
  type Operation,
  type Project,
  type Release,
  type TextElement,
} from "../model";
import { DARK_TEXT, WHITE_TEXT } from "./colors";
import type { CoverStyle } from "./coverStyle";
import type { Template, TemplateText } from "./templates";

export interface TemplateApplication {
  readonly template: Template;
  readonly release: Release;
  readonly style: CoverStyle;
  /** The cover asset, or null when the project no longer has one. */
  readonly cover: Asset | null;
}

export const AVAILABILITY_TEXT = "Ya disponible";

const TEXT_NAMES: Readonly<Record<TemplateText["role"], string>> = {
  title: "Título",
  artist: "Artista",
  availability: AVAILABILITY_TEXT,
};

/** The text on the pill, which is painted in the style's text colour. */
export function pillTextColor(style: CoverStyle): string {
  return style.textColor.toLowerCase().startsWith("#fff") ? DARK_TEXT : WHITE_TEXT;
}

function base(
  name: string,
  slot: ElementBase["slot"],
  frame: Pick<ElementBase, "box" | "constraints">,
): Omit<ElementBase, "type"> {
  return {
    id: newId(),
    name,
    box: { ...frame.box },
    constraints: { ...frame.constraints },
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    slot,
  };
}

function textElement(text: TemplateText, app: TemplateApplication): TextElement {
  const { template, release, style } = app;
  const color =
    text.role === "availability" && template.pill
      ? pillTextColor(style)
      : text.muted
        ? style.mutedTextColor
        : style.textColor;
  const content =
    text.role === "title"
      ? release.title
      : text.role === "artist"
        ? release.artist
        : AVAILABILITY_TEXT;
  return {
    ...base(TEXT_NAMES[text.role], text.role, text),
    type: "text",
    text: content,
    style: { ...text.style, paint: { type: "solid", color } },
  };
}

/** The card's new elements, in drawing order. */
export function templateElements(app: TemplateApplication): Element[] {
  const { template, style, cover } = app;
  const elements: Element[] = [];
  if (template.pill) {
    elements.push({
      ...base("Fondo de disponible", "availability", template.pill),
      type: "shape",
      shape: "rect",
      fill: { type: "solid", color: style.textColor },
      stroke: null,
      cornerRadius: template.pill.cornerRadius,
    });
  }
  if (cover) {
    elements.push({
      ...base("Portada", "cover", template.cover),
      type: "image",
      assetId: cover.id,
      effects: { blur: 0, grayscale: 0, brightness: 1, tint: null },
      cornerRadius: template.cover.cornerRadius,
    });
  }
  for (const text of template.texts) elements.push(textElement(text, app));
  if (template.platforms) {
    const { box, constraints, layout, gap, showNames } = template.platforms;
    elements.push({
      ...base("Plataformas", "platforms", { box, constraints }),
      type: "platformBadges",
      platforms: [...DEFAULT_BADGE_PLATFORMS],
      layout,
      showNames,
      gap,
      iconVariant: style.textColor.toLowerCase() === WHITE_TEXT ? "white" : "black",
      iconTint: null,
      labelStyle: null,
    });
  }
  return elements;
}

/** The blurred, darkened cover for "portadaDifuminada" with a cover; the style's otherwise. */
export function templateBackground(app: TemplateApplication): Background {
  if (app.template.background === "portadaDifuminada" && app.cover) {
    return {
      type: "image",
      assetId: app.cover.id,
      fit: "cover",
      effects: { blur: 0.09, grayscale: 0, brightness: 0.45, tint: null },
    };
  }
  return app.style.background;
}

/**
 * Every slot element is rebuilt; free elements stay where they are, under the card. Built from
 * `project`, the list meets every precondition when applied to it in order.
 */
export function buildTemplateOps(project: Project, app: TemplateApplication): Operation[] {
  const ops: Operation[] = [];
  const { cover } = app;
  if (cover && !Object.hasOwn(project.assets, cover.id))
    ops.push({ type: "asset.add", asset: cover });

  // From the last down, so earlier indices still hold when their turn comes.
  let free = 0;
  for (let i = project.elements.length - 1; i >= 0; i--) {
    const element = project.elements[i]!;
    if (element.slot === "free") free++;
    else ops.push({ type: "element.remove", element, index: i });
  }
  templateElements(app).forEach((element, k) => {
    ops.push({ type: "element.add", element, index: free + k });
  });

  const primary = project.artboards.find((a) => a.id === project.primaryArtboardId);
  if (primary) {
    ops.push({
      type: "artboard.update",
      id: primary.id,
      before: primary,
      after: { ...primary, background: templateBackground(app) },
    });
  }

  const before = pickProjectFields(project);
  ops.push({
    type: "project.update",
    before,
    after: {
      ...before,
      release: app.release,
      templateId: app.template.id,
      name: project.name ?? app.release.title,
      backgroundMeta: cover ? { derivedFromAssetId: cover.id, auto: true } : before.backgroundMeta,
    },
  });
  return ops;
}
