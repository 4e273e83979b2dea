// Each inspector control, given an input, submits one operation with its control's merge key.
import { STICKER_STYLES } from "../../canvas";
import type {
  Element,
  ImageElement,
  PlatformBadgesElement,
  ShapeElement,
  StickerElement,
  TextElement,
} from "../../model";
import { applyOperation, DEFAULT_IMAGE_EFFECTS, newId } from "../../model";
import { badgeGrid, defaultNameStyle } from "../../render";
import {
  control,
  labels,
  projectWith,
  sampleBadges,
  sampleShape,
  sampleSticker,
  sampleText,
  sectionInput,
  updatedElement,
} from "../testing";
import { animationControls } from "./animationControls";
import {
  badgePalette,
  badgesControls,
  platformsWithoutIcon,
  togglePlatform,
} from "./badgesControls";
import type { Control, SectionInput } from "./controls";
import { imageControls } from "./imageControls";
import { layoutControls } from "./layoutControls";
import { shapeControls } from "./shapeControls";
import {
  changeStickerPatch,
  isStickerFinishActive,
  stickerControls,
  stickerTintControl,
} from "./stickerControls";
import { textControls } from "./textControls";

type Row<E extends Element> = [
  label: string,
  value: number | string | boolean,
  read: (after: E) => unknown,
  expected: unknown,
  suffix: string | null,
];

/** Drives one control and checks the single edit it submits. */
function drive<E extends Element>(
  element: E,
  controlsOf: (input: SectionInput<E>) => Control[],
  [label, value, read, expected, suffix]: Row<E>,
) {
  const { input, edits } = sectionInput(projectWith(element), element);
  const found = control(controlsOf(input), label);
  (found.onChange as (v: typeof value) => void)(value);
  expect(edits).toHaveLength(1);
  expect(edits[0].mergeKey ?? null).toBe(suffix === null ? null : `${suffix}:${element.id}`);
  expect(read(updatedElement(edits[0]) as E)).toEqual(expected);
}

const textWith = (style: Partial<TextElement["style"]>): TextElement => {
  const text = sampleText();
  return { ...text, style: { ...text.style, ...style } };
};

describe("text inspector", () => {
  const outlined = textWith({
    stroke: { color: "#000000", width: 0.004 },
    shadow: { color: "#000000b3", blur: 0.012, dx: 0, dy: 0.006 },
  });
  it.each<Row<TextElement>>([
    ["Cuerpo de letra", 8, (e) => e.style.fontSize, 0.08, "size"],
    ["Cuerpo de letra", 0.1, (e) => e.style.fontSize, 0.005, "size"],
    ["Peso", 800, (e) => e.style.fontWeight, 800, "weight"],
    ["Alineación", "left", (e) => e.style.align, "left", "align"],
    ["Mayúsculas", "uppercase", (e) => e.style.transform, "uppercase", "transform"],
    ["Color", "#ff0000", (e) => e.style.paint, { type: "solid", color: "#ff0000" }, "color"],
    ["Interletra", 0.05, (e) => e.style.letterSpacing, 0.05, "tracking"],
    ["Interlineado", 1.5, (e) => e.style.lineHeight, 1.5, "lineheight"],
    ["Cursiva", true, (e) => e.style.italic, true, "italic"],
    ["Encoger para que quepa", false, (e) => e.style.autoFit, false, "autofit"],
    ["Contorno", true, (e) => e.style.stroke, { color: "#000000", width: 0.004 }, "stroke"],
    [
      "Sombra",
      true,
      (e) => e.style.shadow,
      { color: "#000000b3", blur: 0.012, dx: 0, dy: 0.006 },
      "shadow",
    ],
  ])("%s ← %s", (...row) => drive(sampleText(), textControls, row));

  it.each<Row<TextElement>>([
    ["Contorno", false, (e) => e.style.stroke, null, "stroke"],
    ["Color del contorno", "#00ff00", (e) => e.style.stroke?.color, "#00ff00", "stroke-color"],
    ["Grosor", 0.01, (e) => e.style.stroke, { color: "#000000", width: 0.01 }, "stroke-width"],
    // The shadow keeps its own alpha whatever colour is entered.
    ["Color de la sombra", "#ff0000", (e) => e.style.shadow?.color, "#ff0000b3", "shadow-color"],
    ["Color de la sombra", "#12345678", (e) => e.style.shadow?.color, "#123456b3", "shadow-color"],
    ["Desenfoque", 0.02, (e) => e.style.shadow?.blur, 0.02, "shadow-blur"],
    [
      "Desplazamiento",
      -0.01,
      (e) => [e.style.shadow?.dx, e.style.shadow?.dy],
      [0, -0.01],
      "shadow-dy",
    ],
  ])("with outline and shadow: %s ← %s", (...row) => drive(outlined, textControls, row));

  it("shows outline and shadow settings only while they exist, and no colour for a gradient", () => {
    const plain = labels(textControls(sectionInput(projectWith(sampleText()), sampleText()).input));
    expect(plain).not.toContain("Color del contorno");
    expect(plain).not.toContain("Desenfoque");
    expect(labels(textControls(sectionInput(projectWith(outlined), outlined).input))).toEqual(
      expect.arrayContaining([
        "Color del contorno",
        "Grosor",
        "Color de la sombra",
        "Desenfoque",
        "Desplazamiento",
      ]),
    );
    const gradient = textWith({
      paint: { type: "gradient", gradient: { kind: "linear", angle: 0, stops: [] } },
    });
    expect(labels(textControls(sectionInput(projectWith(gradient), gradient).input))).not.toContain(
      "Color",
    );
  });

  it("shows sizes, widths and offsets as percentages", () => {
    const { input } = sectionInput(projectWith(outlined), outlined);
    const controls = textControls(input);
    const shown = (label: string) => {
      const c = control(controls, label, "slider");
      return c.format(c.value);
    };
    expect(control(controls, "Cuerpo de letra", "number").value).toBeCloseTo(6);
    expect(shown("Grosor")).toBe("0.4 %");
    expect(shown("Desenfoque")).toBe("1.2 %");
    expect(shown("Desplazamiento")).toBe("0.6 %");
    expect(shown("Interlineado")).toBe("1.20×");
    expect(control(controls, "Color de la sombra", "color").value).toBe("#000000");
  });
});

describe("layout inspector", () => {
  it.each<Row<TextElement>>([
    ["X", 10, (e) => e.box.x, 0.1, "box"],
    ["Y", 50, (e) => e.box.y, 0.5, "box"],
    ["Ancho", 40, (e) => e.box.width, 0.4, "box"],
    ["Alto", 0.05, (e) => e.box.height, 0.001, "box"],
    ["Giro", 45, (e) => e.rotation, 45, "rot"],
    ["Opacidad", 0.4, (e) => e.opacity, 0.4, "op"],
    ["Visible", false, (e) => e.visible, false, null],
    ["Bloqueado", true, (e) => e.locked, true, null],
    ["Se agarra en horizontal", "stretch", (e) => e.constraints.horizontal, "stretch", null],
    ["Y en vertical", "bottom", (e) => e.constraints.vertical, "bottom", null],
    ["Y crece", "width", (e) => e.constraints.scale, "width", null],
  ])("on the primary format: %s ← %s", (...row) => drive(sampleText(), layoutControls, row));

  it("writes an override box on another format and shares rotation", () => {
    const text = sampleText();
    const base = projectWith(text);
    const story = {
      ...base.artboards[0],
      id: newId(),
      name: "Stories",
      ratio: { a: 16, b: 9 },
      overrides: {},
    };
    const project = applyOperation(base, { type: "artboard.add", artboard: story, index: 1 });
    const { input, edits } = sectionInput(project, text, project.artboards[1]);
    const controls = layoutControls(input);
    control(controls, "X", "number").onChange(5);
    control(controls, "Giro", "slider").onChange(90);
    expect(edits[0].op.type).toBe("artboard.update");
    expect(edits[0].mergeKey).toBe(`box:${text.id}`);
    const after = applyOperation(project, edits[0].op);
    expect(after.artboards[1].overrides[text.id]?.box?.x).toBe(0.05);
    expect(after.elements[0].box).toEqual(text.box);
    expect(updatedElement(edits[1]).rotation).toBe(90);
  });

  it("shows the box in percent and the constraint options with their tooltips", () => {
    const { input } = sectionInput(projectWith(sampleText()), sampleText());
    const controls = layoutControls(input);
    expect(control(controls, "Ancho", "number")).toMatchObject({
      value: 70,
      min: 0.1,
      suffix: "%",
    });
    const opacity = control(controls, "Opacidad", "slider");
    expect(opacity.format(0.4)).toBe("40 %");
    expect(control(controls, "Giro", "slider").format(44.6)).toBe("45°");
    expect(control(controls, "Y crece", "segmented").options).toEqual([
      { value: "fit", label: "Cabe", title: "Que quepa" },
      { value: "height", label: "Alto", title: "Con el alto" },
      { value: "width", label: "Ancho", title: "Con el ancho" },
    ]);
  });
});

describe("shape inspector", () => {
  const stroked: ShapeElement = { ...sampleShape(), stroke: { color: "#ffffff", width: 0.004 } };
  it.each<Row<ShapeElement>>([
    [
      "Tipo",
      "ellipse",
      (e) => [e.shape, e.fill, e.cornerRadius],
      ["ellipse", { type: "solid", color: "#ffffff" }, 0],
      null,
    ],
    ["Relleno", false, (e) => e.fill, null, null],
    ["Color del relleno", "#123456", (e) => e.fill, { type: "solid", color: "#123456" }, "fill"],
    ["Esquinas", 0.25, (e) => e.cornerRadius, 0.25, "radius"],
    ["Trazo", false, (e) => e.stroke, null, null],
    ["Color del trazo", "#ff00ff", (e) => e.stroke?.color, "#ff00ff", "stroke"],
    ["Grosor del trazo", 0.01, (e) => e.stroke?.width, 0.01, "strokeWidth"],
  ])("%s ← %s", (...row) => drive(stroked, shapeControls, row));

  it("turns a stroke on with its default and hides fill and corners for a line", () => {
    drive(sampleShape(), shapeControls, [
      "Trazo",
      true,
      (e) => e.stroke,
      { color: "#ffffff", width: 0.004 },
      null,
    ]);
    const line: ShapeElement = { ...sampleShape(), shape: "line" };
    const shown = labels(shapeControls(sectionInput(projectWith(line), line).input));
    expect(shown).not.toEqual(expect.arrayContaining(["Relleno"]));
    expect(shown).not.toContain("Esquinas");
    expect(shown).not.toContain("Color del relleno");
    expect(
      control(
        shapeControls(sectionInput(projectWith(stroked), stroked).input),
        "Esquinas",
        "slider",
      ).format(0.5),
    ).toBe("100 %");
  });
});

describe("image inspector", () => {
  const image: ImageElement = {
    ...sampleShape(),
    type: "image",
    name: "Portada",
    assetId: newId(),
    effects: DEFAULT_IMAGE_EFFECTS,
    cornerRadius: 0,
  } as unknown as ImageElement;
  const veiled: ImageElement = {
    ...image,
    effects: { ...DEFAULT_IMAGE_EFFECTS, tint: { color: "#000000", opacity: 0.35 } },
  };
  it.each<Row<ImageElement>>([
    ["Esquinas", 0.1, (e) => e.cornerRadius, 0.1, "radius"],
    ["Desenfoque", 0.05, (e) => e.effects, { ...DEFAULT_IMAGE_EFFECTS, blur: 0.05 }, "blur"],
    ["Brillo", 1.2, (e) => e.effects.brightness, 1.2, "brightness"],
    ["Blanco y negro", 0.5, (e) => e.effects.grayscale, 0.5, "grayscale"],
    ["Velo de color", true, (e) => e.effects.tint, { color: "#000000", opacity: 0.35 }, "tint"],
  ])("%s ← %s", (...row) => drive(image, imageControls, row));

  it.each<Row<ImageElement>>([
    [
      "Color del velo",
      "#ff0000",
      (e) => e.effects.tint,
      { color: "#ff0000", opacity: 0.35 },
      "tint-color",
    ],
    [
      "Intensidad del velo",
      0.6,
      (e) => e.effects.tint,
      { color: "#000000", opacity: 0.6 },
      "tint-opacity",
    ],
    ["Velo de color", false, (e) => e.effects.tint, null, "tint"],
  ])("with a veil: %s ← %s", (...row) => drive(veiled, imageControls, row));
});

describe("sticker inspector", () => {
  const shadowed: StickerElement = {
    ...sampleSticker("forma-estrella"),
    outline: { color: "#ffffff", width: 0.007 },
    shadow: { color: "#00000066", blur: 0.016, dx: 0.004, dy: 0.007 },
  };
  it.each<Row<StickerElement>>([
    ["Borde", false, (e) => e.outline, null, null],
    ["Color del borde", "#ff0000", (e) => e.outline?.color, "#ff0000", "outline"],
    ["Grosor", 0.01, (e) => e.outline?.width, 0.01, "outline"],
    ["Sombra", false, (e) => e.shadow, null, null],
    // The colour keeps the alpha digits; the intensity rewrites them.
    ["Color de la sombra", "#ff0000", (e) => e.shadow?.color, "#ff000066", "shadow"],
    ["Intensidad", 1, (e) => e.shadow?.color, "#000000", "shadow"],
    ["Intensidad", 0.5, (e) => e.shadow?.color, "#00000080", "shadow"],
    ["Desenfoque", 0.03, (e) => e.shadow?.blur, 0.03, "shadow"],
    ["Horizontal", 1, (e) => e.shadow?.dx, 0.01, "shadow"],
    ["Vertical", -0.5, (e) => e.shadow?.dy, -0.005, "shadow"],
  ])("%s ← %s", (...row) => drive(shadowed, stickerControls, row));

  it("turns outline and shadow on with the finishes' records", () => {
    const flat = sampleSticker("forma-estrella");
    drive(flat, stickerControls, [
      "Borde",
      true,
      (e) => e.outline,
      STICKER_STYLES.pegatina.outline,
      null,
    ]);
    drive(flat, stickerControls, [
      "Sombra",
      true,
      (e) => e.shadow,
      STICKER_STYLES.sombra.shadow,
      null,
    ]);
  });

  it("shows the shadow's intensity as the percentage of its alpha", () => {
    const { input } = sectionInput(projectWith(shadowed), shadowed);
    const intensity = control(stickerControls(input), "Intensidad", "slider");
    expect(intensity.format(intensity.value)).toBe("40 %");
  });

  it("marks a finish only while outline and shadow are exactly its own", () => {
    const sticker: StickerElement = { ...sampleSticker("corona"), ...STICKER_STYLES.pegatina };
    expect(isStickerFinishActive(sticker, STICKER_STYLES.pegatina)).toBe(true);
    expect(isStickerFinishActive(sticker, STICKER_STYLES.sombra)).toBe(false);
    const thicker = { ...sticker, outline: { color: "#ffffff", width: 0.008 } };
    expect(isStickerFinishActive(thicker, STICKER_STYLES.pegatina)).toBe(false);
  });

  it("offers a colour only for a one-colour sticker of the catalogue", () => {
    const mono = sampleSticker("forma-estrella");
    const { input, edits } = sectionInput(projectWith(mono), mono);
    const tint = stickerTintControl(input);
    expect(tint).toMatchObject({ label: "Color", value: "#ffffff" });
    tint?.onChange("#ff8800");
    expect(edits[0].mergeKey).toBe(`tint:${mono.id}`);
    expect((updatedElement(edits[0]) as StickerElement).tint).toBe("#ff8800");
    const emoji = sampleSticker("corona");
    expect(stickerTintControl(sectionInput(projectWith(emoji), emoji).input)).toBeNull();
    const unknown = { ...mono, stockId: "de-una-version-futura" };
    expect(stickerTintControl(sectionInput(projectWith(unknown), unknown).input)).toBeNull();
  });

  it("takes the new sticker's name only while the element kept the old one's", () => {
    const star = sampleSticker("forma-estrella");
    const crown = sampleSticker("corona");
    const ring = { ...sampleSticker("forma-anillo"), tint: null };
    const crownDef = { id: "corona", name: "Corona", monochrome: false };
    const ringDef = { id: "forma-anillo", name: "Anillo", monochrome: true };
    type Def = Parameters<typeof changeStickerPatch>[1];
    expect(changeStickerPatch({ ...star, tint: "#00ff00" }, crownDef as Def)).toEqual({
      stockId: "corona",
      name: "Corona",
      tint: null,
    });
    expect(changeStickerPatch({ ...crown, name: "Mi corona" }, ringDef as Def)).toEqual({
      stockId: "forma-anillo",
      name: "Mi corona",
      tint: "#ffffff",
    });
    expect(changeStickerPatch({ ...star, tint: "#00ff00" }, ringDef as Def).tint).toBe("#00ff00");
    expect(
      changeStickerPatch({ ...ring, stockId: "perdida", name: "perdida" }, crownDef as Def).name,
    ).toBe("Corona");
  });
});

describe("badges inspector", () => {
  it("adds a platform at the end and removes one keeping the order", () => {
    const added = togglePlatform(["spotify", "ytmusic"], "deezer");
    expect(added).toEqual(["spotify", "ytmusic", "deezer"]);
    expect(togglePlatform(added, "spotify")).toEqual(["ytmusic", "deezer"]);
  });

  it("names the chosen platforms that have no logo, and offers tones only when a palette exists", () => {
    expect(platformsWithoutIcon(["tidal"])).toEqual(["TIDAL"]);
    expect(platformsWithoutIcon(["spotify"])).toEqual([]);
    expect(badgePalette(["spotify", "ytmusic"])).toEqual([]);
    expect(badgePalette(["soundcloud", "soundcloud"]).length).toBeGreaterThan(0);
  });

  it.each<Row<PlatformBadgesElement>>([
    ["Color", "black", (e) => e.iconVariant, "black", "variant"],
    ["Diseño", "grid", (e) => e.layout, "grid", "layout"],
    ["Separación", 0.1, (e) => e.gap, 0.1, "gap"],
    ["Mostrar los nombres", true, (e) => e.showNames, true, null],
  ])("%s ← %s", (...row) =>
    drive(
      sampleBadges(),
      (input) => {
        const { variant, rest } = badgesControls(input);
        return [variant, ...rest];
      },
      row,
    ),
  );

  it.each([
    ["on, without a style: a default style comes in the same edit", null, true],
    ["on, with a style: the style is kept", "own", true],
    ["off: the style stays for the next time", "own", false],
  ] as const)("names switched %s", (_name, style, on) => {
    const own = { ...defaultNameStyle(sampleBadges()), fontWeight: 400 as const, fontSize: 0.03 };
    const badges = { ...sampleBadges(), showNames: !on, labelStyle: style === null ? null : own };
    const { input, edits } = sectionInput(projectWith(badges), badges);
    const names = control(badgesControls(input).rest, "Mostrar los nombres");
    (names.onChange as (v: boolean) => void)(on);
    expect(edits).toHaveLength(1);
    const after = updatedElement(edits[0]) as PlatformBadgesElement;
    expect(after.showNames).toBe(on);
    expect(after.labelStyle).toEqual(style === null ? defaultNameStyle(badges) : own);
  });

  it("gives default names a size that reads in the strip under the icons", () => {
    const badges = sampleBadges();
    const style = defaultNameStyle(badges);
    const [cell] = badgeGrid(badges.box, badges.platforms, badges.layout, badges.gap, true);
    expect(style).toMatchObject({ fontFamily: "Inter", autoFit: true, align: "center" });
    expect(style.fontSize).toBeGreaterThan(0.3 * cell.label!.height);
    expect(style.fontSize).toBeLessThan(cell.label!.height);
  });

  it("shows no variant as chosen for the brand colours", () => {
    const brand = { ...sampleBadges(), iconVariant: "brand" as const };
    const { variant } = badgesControls(sectionInput(projectWith(brand), brand).input);
    expect(variant.kind === "segmented" && variant.options.map((o) => o.value)).toEqual([
      "black",
      "white",
    ]);
    expect(
      variant.kind === "segmented" && variant.options.some((o) => o.value === variant.value),
    ).toBe(false);
  });
});

describe("animation inspector", () => {
  const animated = (
    kind: "pulse" | "rotate",
    durationMs: number,
    easing = "easeInOut" as const,
  ) => ({
    ...sampleText(),
    animation: { kind, durationMs, phase: 0, easing, intensity: 0.5 },
  });
  const viewOf = (element: Element, loopMs = 2000) => {
    const project = { ...projectWith(element), loopDurationMs: loopMs };
    return sectionInput(project, element);
  };

  it("starts a first choice from the defaults and removes the animation with «Ninguna»", () => {
    const text = sampleText();
    const { input, edits } = viewOf(text);
    const view = animationControls(input);
    expect(view.kind.value).toBe("none");
    expect(view.kind.options[0]).toEqual({
      value: "none",
      label: "Ninguna",
      title: "Sin animación",
    });
    expect(view.cycle).toEqual([]);
    view.kind.onChange("rotate");
    expect(edits[0].mergeKey).toBe(`animKind:${text.id}`);
    const rotating = updatedElement(edits[0]);
    expect(rotating.animation).toEqual({
      kind: "rotate",
      durationMs: 2000,
      phase: 0,
      easing: "easeInOut",
      intensity: 0.5,
    });
    const next = viewOf(rotating);
    const shown = animationControls(next.input);
    expect(
      [...shown.cycle, ...shown.settings, ...shown.intensity].map(
        (c) => c.kind !== "pair" && c.label,
      ),
    ).toEqual(["Ciclo", "Desfase"]);
    shown.kind.onChange("none");
    const removed = updatedElement(next.edits[0]);
    expect(removed.animation).toBeUndefined();
    expect(JSON.parse(JSON.stringify(removed))).not.toHaveProperty("animation");
  });

  it.each([
    [2000, 1500, "Ajustar a 2,00 s", 2000],
    [3000, 2000, "Ajustar a 1,50 s", 1500],
    [4000, 2000, null, null],
  ])("with a loop of %i ms and a cycle of %i ms offers %s", (loopMs, cycleMs, fix, written) => {
    const element = animated("pulse", cycleMs);
    const { input, edits } = viewOf(element, loopMs);
    const view = animationControls(input);
    expect(view.misfit?.fix ?? null).toBe(fix);
    if (written === null) return;
    expect(view.misfit?.text).toContain(`en el bucle de ${loopMs / 1000} s, así que`);
    view.misfit?.apply();
    expect(edits[0].mergeKey).toBe(`animDuration:${element.id}`);
    expect(updatedElement(edits[0]).animation?.durationMs).toBe(written);
  });

  it.each<Row<TextElement>>([
    ["Ciclo", 1.5, (e) => e.animation?.durationMs, 1500, "animDuration"],
    ["Desfase", 0.25, (e) => e.animation?.phase, 0.25, "animPhase"],
    ["Curva", "sine", (e) => e.animation?.easing, "sine", "animEasing"],
    ["Intensidad", 0.8, (e) => e.animation?.intensity, 0.8, "animIntensity"],
  ])("%s ← %s", (...row) =>
    drive(
      animated("pulse", 1000),
      (input) => {
        const v = animationControls(input);
        return [...v.cycle, ...v.settings, ...v.intensity];
      },
      row,
    ),
  );

  it("shows the cycle in seconds with a comma and warns about easings that do not close", () => {
    const { input } = viewOf(animated("pulse", 500, "linear" as never));
    const view = animationControls(input);
    const cycle = control(view.cycle, "Ciclo", "slider");
    expect(cycle.format(cycle.value)).toBe("0,5 s");
    expect(cycle.format(2)).toBe("2 s");
    expect(view.easingNote).toMatch(/^Constante llega al extremo con velocidad/);
    expect(animationControls(viewOf(animated("pulse", 500)).input).easingNote).toBeNull();
  });
});

it("a run of opacity changes carries one merge key, so the history keeps one entry", () => {
  const text = sampleText();
  let project = projectWith(text);
  const keys = new Set<string | null | undefined>();
  for (const v of [0.9, 0.7, 0.4]) {
    const element = project.elements[0];
    const { input, edits } = sectionInput(project, element);
    control(layoutControls(input), "Opacidad", "slider").onChange(v);
    keys.add(edits[0].mergeKey);
    project = applyOperation(project, edits[0].op);
  }
  expect([...keys]).toEqual([`op:${text.id}`]);
  expect(project.elements[0].opacity).toBe(0.4);
});

describe("ranges, steps and shown values of every slider and number field", () => {
  const text = textWith({
    stroke: { color: "#000000", width: 0.004 },
    shadow: { color: "#000000b3", blur: 0.012, dx: 0, dy: 0.006 },
  });
  const shape: ShapeElement = { ...sampleShape(), stroke: { color: "#ffffff", width: 0.004 } };
  const image = {
    ...sampleShape(),
    type: "image",
    assetId: newId(),
    cornerRadius: 0,
    effects: { ...DEFAULT_IMAGE_EFFECTS, tint: { color: "#000000", opacity: 0.35 } },
  } as unknown as ImageElement;
  const sticker: StickerElement = {
    ...sampleSticker("forma-estrella"),
    outline: { color: "#ffffff", width: 0.007 },
    shadow: { color: "#00000066", blur: 0.016, dx: 0.004, dy: 0.007 },
  };
  const pulsing: TextElement = {
    ...sampleText(),
    animation: { kind: "pulse", durationMs: 1000, phase: 0, easing: "easeInOut", intensity: 0.5 },
  };
  const sections: Record<string, () => Control[]> = {
    layout: () => layoutControls(sectionInput(projectWith(text), text).input),
    text: () => textControls(sectionInput(projectWith(text), text).input),
    shape: () => shapeControls(sectionInput(projectWith(shape), shape).input),
    image: () => imageControls(sectionInput(projectWith(image), image).input),
    sticker: () => stickerControls(sectionInput(projectWith(sticker), sticker).input),
    badges: () => {
      const badges = sampleBadges();
      return badgesControls(sectionInput(projectWith(badges), badges).input).rest;
    },
    animation: () => {
      const v = animationControls(sectionInput(projectWith(pulsing), pulsing).input);
      return [...v.cycle, ...v.settings, ...v.intensity];
    },
  };

  it.each([
    ["layout", "Giro", 0, 359, 1, 44.6, "45°"],
    ["layout", "Opacidad", 0, 1, 0.01, 0.4, "40 %"],
    ["text", "Interletra", -0.1, 0.4, 0.005, 0.025, "2.5 %"],
    ["text", "Interlineado", 0.8, 2, 0.05, 1.5, "1.50×"],
    ["text", "Grosor", 0.001, 0.02, 0.001, 0.004, "0.4 %"],
    ["text", "Desenfoque", 0, 0.08, 0.002, 0.012, "1.2 %"],
    ["text", "Desplazamiento", -0.05, 0.05, 0.002, -0.006, "-0.6 %"],
    ["shape", "Esquinas", 0, 0.5, 0.01, 0.5, "100 %"],
    ["shape", "Grosor del trazo", 0.001, 0.03, 0.001, 0.004, "0.4 %"],
    ["image", "Esquinas", 0, 0.5, 0.01, 0.25, "50 %"],
    ["image", "Desenfoque", 0, 0.2, 0.005, 0.015, "1.5 %"],
    ["image", "Brillo", 0.2, 2, 0.02, 1.2, "120 %"],
    ["image", "Blanco y negro", 0, 1, 0.02, 0.5, "50 %"],
    ["image", "Intensidad del velo", 0, 1, 0.02, 0.35, "35 %"],
    ["sticker", "Grosor", 0.001, 0.03, 0.001, 0.007, "0.7 %"],
    ["sticker", "Intensidad", 0, 1, 0.01, 0.4, "40 %"],
    ["sticker", "Desenfoque", 0, 0.06, 0.001, 0.016, "1.6 %"],
    ["badges", "Separación", 0, 0.2, 0.005, 0.035, "3.5 %"],
    ["animation", "Ciclo", 0.5, 6, 0.5, 1.5, "1,5 s"],
    ["animation", "Desfase", 0, 0.99, 0.01, 0.25, "25 %"],
    ["animation", "Intensidad", 0.05, 1, 0.05, 0.5, "50 %"],
  ] as const)(
    "%s «%s» runs %d to %d by %d and shows %d as %s",
    (section, label, min, max, step, v, shown) => {
      const slider = control(sections[section](), label, "slider");
      expect([slider.min, slider.max, slider.step]).toEqual([min, max, step]);
      expect(slider.format(v)).toBe(shown);
    },
  );

  it.each([
    ["layout", "X", 0.5, undefined, text.box.x * 100],
    ["layout", "Y", 0.5, undefined, text.box.y * 100],
    ["layout", "Ancho", 0.5, 0.1, text.box.width * 100],
    ["layout", "Alto", 0.5, 0.1, text.box.height * 100],
    ["text", "Cuerpo de letra", 0.2, 0.5, text.style.fontSize * 100],
    ["sticker", "Horizontal", 0.1, undefined, 0.4],
    ["sticker", "Vertical", 0.1, undefined, 0.7],
  ] as const)("%s «%s» steps by %d from %s, in percent", (section, label, step, min, value) => {
    const field = control(sections[section](), label, "number");
    expect([field.step, field.min, field.suffix]).toEqual([step, min, "%"]);
    expect(field.value).toBeCloseTo(value);
  });
});
