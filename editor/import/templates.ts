// The six release templates: where the cover, the texts, the pill and the badges go.
import type {
  AspectPresetId,
  BadgeLayout,
  Box,
  Constraints,
  HorizontalConstraint,
  TextFormat,
  VerticalConstraint,
} from "../model";

export type TemplateBackgroundKind = "gradiente" | "solido" | "portadaDifuminada";
export type TemplateTextRole = "title" | "artist" | "availability";

export interface TemplateFrame {
  readonly box: Box;
  readonly constraints: Constraints;
  /** Fraction of the element's shorter side. */
  readonly cornerRadius: number;
}

export interface TemplateText {
  readonly role: TemplateTextRole;
  readonly box: Box;
  readonly constraints: Constraints;
  readonly style: Omit<TextFormat, "paint">;
  /** Present and true only for secondary lines. */
  readonly muted?: true;
}

export interface TemplatePlatforms {
  readonly box: Box;
  readonly constraints: Constraints;
  readonly layout: BadgeLayout;
  readonly gap: number;
  readonly showNames: boolean;
}

export interface Template {
  readonly id: string;
  readonly name: string;
  readonly description: string;
  readonly recommended: readonly AspectPresetId[];
  readonly background: TemplateBackgroundKind;
  readonly cover: TemplateFrame;
  readonly pill: TemplateFrame | null;
  /** In the order their elements are made. */
  readonly texts: readonly TemplateText[];
  readonly platforms: TemplatePlatforms | null;
}

export const TEMPLATE_BACKGROUND_LABELS: Readonly<Record<TemplateBackgroundKind, string>> = {
  gradiente: "Degradado de la portada",
  solido: "Color liso",
  portadaDifuminada: "Portada difuminada",
};

export const templateTextStyle: Omit<TextFormat, "paint"> = Object.freeze({
  fontFamily: "Inter",
  fontWeight: 800,
  italic: false,
  fontSize: 0.075,
  autoFit: true,
  letterSpacing: -0.02,
  lineHeight: 1.1,
  align: "center",
  transform: "none",
  stroke: null,
  shadow: null,
});

const box = (x: number, y: number, width: number, height: number): Box => ({ x, y, width, height });

const fit = (horizontal: HorizontalConstraint, vertical: VerticalConstraint): Constraints => ({
  horizontal,
  vertical,
  scale: "fit",
});

const frame = (b: Box, constraints: Constraints, cornerRadius: number): TemplateFrame => ({
  box: b,
  constraints,
  cornerRadius,
});

function text(
  role: TemplateTextRole,
  b: Box,
  constraints: Constraints,
  changes: Partial<Omit<TextFormat, "paint">>,
): TemplateText {
  const style = { ...templateTextStyle, ...changes };
  // Every template's artist line is the muted one.
  return role === "artist"
    ? { role, box: b, constraints, style, muted: true }
    : { role, box: b, constraints, style };
}

const badges = (b: Box, constraints: Constraints, gap: number): TemplatePlatforms => ({
  box: b,
  constraints,
  layout: "row",
  gap,
  showNames: false,
});

const UPPER = { transform: "uppercase" } as const;

const clasica: Template = {
  id: "clasica",
  name: "Clásica",
  description: "Portada centrada, título abajo y sello de disponible arriba.",
  recommended: ["1-1", "4-5"],
  background: "gradiente",
  cover: frame(box(0.16, 0.13, 0.68, 0.68), fit("center", "top"), 0.04),
  pill: frame(box(0.3, 0.036, 0.4, 0.068), fit("center", "top"), 0.5),
  texts: [
    text("availability", box(0.32, 0.045, 0.36, 0.05), fit("center", "top"), {
      fontSize: 0.034,
      fontWeight: 700,
      letterSpacing: 0.18,
      ...UPPER,
    }),
    text("title", box(0.08, 0.845, 0.84, 0.09), fit("center", "bottom"), {
      fontSize: 0.082,
      ...UPPER,
    }),
    text("artist", box(0.08, 0.935, 0.84, 0.05), fit("center", "bottom"), {
      fontSize: 0.046,
      fontWeight: 500,
      letterSpacing: 0.06,
      ...UPPER,
    }),
  ],
  platforms: null,
};

const minimal: Template = {
  id: "minimal",
  name: "Mínima",
  description: "Portada a sangre difuminada de fondo, texto alineado abajo.",
  recommended: ["1-1", "9-16"],
  background: "portadaDifuminada",
  cover: frame(box(0.22, 0.18, 0.56, 0.56), fit("center", "top"), 0.5),
  pill: null,
  texts: [
    text("title", box(0.06, 0.8, 0.88, 0.085), fit("center", "bottom"), {
      fontSize: 0.072,
      letterSpacing: -0.03,
    }),
    text("artist", box(0.06, 0.885, 0.88, 0.045), fit("center", "bottom"), {
      fontSize: 0.04,
      fontWeight: 400,
      letterSpacing: 0.02,
    }),
    text("availability", box(0.06, 0.935, 0.88, 0.04), fit("center", "bottom"), {
      fontSize: 0.028,
      fontWeight: 700,
      letterSpacing: 0.22,
      ...UPPER,
    }),
  ],
  platforms: badges(box(0.35, 0.055, 0.3, 0.07), fit("center", "top"), 0.08),
};

const cartel: Template = {
  id: "cartel",
  name: "Cartel",
  description: "Título grande arriba, portada abajo y plataformas en fila.",
  recommended: ["2-3", "3-4"],
  background: "solido",
  cover: frame(box(0.12, 0.38, 0.76, 0.44), fit("stretch", "stretch"), 0.02),
  pill: null,
  texts: [
    text("title", box(0.07, 0.09, 0.86, 0.16), fit("center", "top"), {
      fontSize: 0.105,
      align: "left",
      ...UPPER,
      lineHeight: 0.98,
    }),
    text("artist", box(0.07, 0.26, 0.86, 0.05), fit("center", "top"), {
      fontSize: 0.042,
      fontWeight: 500,
      align: "left",
      letterSpacing: 0.1,
      ...UPPER,
    }),
    text("availability", box(0.07, 0.855, 0.86, 0.04), fit("center", "bottom"), {
      fontSize: 0.03,
      fontWeight: 700,
      align: "left",
      letterSpacing: 0.2,
      ...UPPER,
    }),
  ],
  platforms: badges(box(0.07, 0.9, 0.5, 0.07), fit("center", "bottom"), 0.06),
};

const historia: Template = {
  id: "historia",
  name: "Historia",
  description: "Para stories y reels: portada arriba, texto abajo y sitio para el pulgar.",
  recommended: ["9-16"],
  background: "portadaDifuminada",
  cover: frame(box(0.08, 0.16, 0.84, 0.47), fit("center", "top"), 0.03),
  pill: null,
  texts: [
    text("title", box(0.08, 0.67, 0.84, 0.08), fit("center", "top"), {
      fontSize: 0.055,
      ...UPPER,
    }),
    text("artist", box(0.08, 0.755, 0.84, 0.04), fit("center", "top"), {
      fontSize: 0.03,
      fontWeight: 500,
      letterSpacing: 0.08,
      ...UPPER,
    }),
    text("availability", box(0.08, 0.885, 0.84, 0.03), fit("center", "bottom"), {
      fontSize: 0.022,
      fontWeight: 700,
      letterSpacing: 0.2,
      ...UPPER,
    }),
  ],
  platforms: badges(box(0.25, 0.815, 0.5, 0.05), fit("center", "bottom"), 0.06),
};

const banner: Template = {
  id: "banner",
  name: "Banner",
  description: "Apaisada: portada a la izquierda y los textos a la derecha.",
  recommended: ["16-9", "191-1"],
  background: "gradiente",
  cover: frame(box(0.06, 0.12, 0.42, 0.76), fit("left", "middle"), 0.03),
  pill: null,
  texts: [
    text("title", box(0.54, 0.3, 0.4, 0.18), fit("right", "middle"), {
      fontSize: 0.13,
      align: "left",
      ...UPPER,
      lineHeight: 1,
    }),
    text("artist", box(0.54, 0.5, 0.4, 0.07), fit("right", "middle"), {
      fontSize: 0.06,
      fontWeight: 500,
      align: "left",
      letterSpacing: 0.08,
      ...UPPER,
    }),
    text("availability", box(0.54, 0.6, 0.4, 0.05), fit("right", "middle"), {
      fontSize: 0.04,
      fontWeight: 700,
      align: "left",
      letterSpacing: 0.2,
      ...UPPER,
    }),
  ],
  platforms: badges(box(0.54, 0.7, 0.3, 0.1), fit("right", "middle"), 0.06),
};

const carrusel: Template = {
  id: "carrusel",
  name: "Carrusel",
  description: "Portada grande y el texto pegado debajo, sin nada al pie.",
  recommended: ["3-4", "4-5"],
  background: "solido",
  cover: frame(box(0.1, 0.08, 0.8, 0.62), fit("center", "top"), 0.02),
  pill: null,
  texts: [
    text("title", box(0.1, 0.73, 0.8, 0.09), fit("center", "top"), {
      fontSize: 0.07,
      align: "left",
      ...UPPER,
    }),
    text("artist", box(0.1, 0.825, 0.8, 0.05), fit("center", "top"), {
      fontSize: 0.04,
      fontWeight: 500,
      align: "left",
      letterSpacing: 0.06,
    }),
    text("availability", box(0.1, 0.885, 0.8, 0.035), fit("center", "top"), {
      fontSize: 0.026,
      fontWeight: 700,
      align: "left",
      letterSpacing: 0.2,
      ...UPPER,
    }),
  ],
  platforms: null,
};

/** In the order the pickers list them; the first is the default. */
export const TEMPLATES: readonly Template[] = Object.freeze([
  clasica,
  minimal,
  cartel,
  historia,
  banner,
  carrusel,
]);

/** The template with that id; an unknown id gives the first, "clasica". */
export function findTemplate(id: string | null | undefined): Template {
  return TEMPLATES.find((t) => t.id === id) ?? TEMPLATES[0]!;
}
