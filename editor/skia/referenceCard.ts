// The reference card of the benchmark and the browser check: a release card with every costly
// kind of drawing at once (photo, gradient, auto-fitted and outlined texts, badges, stickers with
// outline and shadow, blurred images, animations).
import type { CanvasKit } from "canvaskit-wasm";
import type {
  Animation,
  Artboard,
  Asset,
  Box,
  Element,
  ElementBase,
  PlatformId,
  Project,
  TextFormat,
} from "../model";
import { buildElementIndex, createProject } from "../model";
import type { ImageStore } from "../render";
import { rgbaInfo } from "./rasterSurface";

export const REFERENCE_COVER_ID = "referencecover01";

const base = (id: string, type: ElementBase["type"], box: Box, animation?: Animation) => ({
  id,
  name: id,
  type,
  box,
  constraints: { horizontal: "center", vertical: "middle", scale: "fit" } as const,
  rotation: 0,
  opacity: 1,
  visible: true,
  locked: false,
  slot: "free" as const,
  ...(animation ? { animation } : {}),
});

const animate = (kind: Animation["kind"]): Animation => ({
  kind,
  durationMs: 2000,
  phase: 0,
  easing: "easeInOut",
  intensity: 0.6,
});

const textStyle = (overrides: Partial<TextFormat>): TextFormat => ({
  fontFamily: "Inter",
  fontWeight: 700,
  italic: false,
  fontSize: 0.05,
  autoFit: false,
  letterSpacing: 0,
  lineHeight: 1.15,
  align: "center",
  transform: "none",
  paint: { type: "solid", color: "#ffffff" },
  stroke: null,
  shadow: null,
  ...overrides,
});

/** A smooth, photo-like picture with some fine detail, decoded as a Skia image. */
function makeCover(ck: CanvasKit, side: number) {
  const data = new Uint8Array(side * side * 4);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const u = x / side;
      const v = y / side;
      const at = (y * side + x) * 4;
      const ripple = Math.sin(u * 37 + Math.cos(v * 23) * 3) * 0.5 + 0.5;
      data[at] = 40 + 200 * u * ripple;
      data[at + 1] = 30 + 120 * v;
      data[at + 2] = 90 + 150 * (1 - u) * (1 - ripple * 0.5);
      data[at + 3] = 255;
    }
  }
  return ck.MakeImage(rgbaInfo(ck, side, side, ck.AlphaType.Unpremul), data, side * 4)!;
}

/** The 4:5 reference card; puts its cover picture into `images`. */
export function referenceCard(
  ck: CanvasKit,
  images: ImageStore,
): { project: Project; artboard: Artboard } {
  const coverSide = 1000;
  if (!images.has(REFERENCE_COVER_ID)) images.set(REFERENCE_COVER_ID, makeCover(ck, coverSide));
  const cover: Asset = {
    id: REFERENCE_COVER_ID,
    path: `assets/${REFERENCE_COVER_ID}.png`,
    mimeType: "image/png",
    width: coverSide,
    height: coverSide,
    byteSize: coverSide * coverSide * 4,
    source: { kind: "userFile", originalName: "portada.png" },
  };
  const imageEffects = { blur: 0, grayscale: 0, brightness: 1, tint: null };
  const platforms: PlatformId[] = ["spotify", "ytmusic", "appleMusic", "deezer", "soundcloud"];
  const stickers = ["nota-musical", "auriculares", "microfono", "fuego", "estrella", "disco"];
  const elements: Element[] = [
    {
      ...base("blurA", "image", { x: -0.1, y: 0.55, width: 0.5, height: 0.4 }),
      type: "image",
      assetId: REFERENCE_COVER_ID,
      effects: { ...imageEffects, blur: 0.08 },
      cornerRadius: 0.5,
    },
    {
      ...base("blurB", "image", { x: 0.6, y: -0.05, width: 0.5, height: 0.35 }),
      type: "image",
      assetId: REFERENCE_COVER_ID,
      effects: { ...imageEffects, blur: 0.1, tint: { color: "#ff3366", opacity: 0.3 } },
      cornerRadius: 0.3,
    },
    {
      ...base("cover", "image", { x: 0.2, y: 0.08, width: 0.6, height: 0.48 }),
      type: "image",
      assetId: REFERENCE_COVER_ID,
      effects: imageEffects,
      cornerRadius: 0.04,
    },
    {
      ...base("title", "text", { x: 0.08, y: 0.58, width: 0.84, height: 0.09 }, animate("shimmer")),
      type: "text",
      text: "Noches de verano en la ciudad",
      style: textStyle({
        fontWeight: 800,
        fontSize: 0.07,
        autoFit: true,
        transform: "uppercase",
        stroke: { color: "#1a0f2e", width: 0.004 },
        shadow: { color: "#00000099", blur: 0.006, dx: 0, dy: 0.004 },
      }),
    },
    {
      ...base("artist", "text", { x: 0.1, y: 0.67, width: 0.8, height: 0.05 }),
      type: "text",
      text: "Lucía Fernández & Los Satélites",
      style: textStyle({ fontWeight: 500, fontSize: 0.045, autoFit: true }),
    },
    {
      ...base("availability", "text", { x: 0.3, y: 0.73, width: 0.4, height: 0.04 }),
      type: "text",
      text: "Ya disponible",
      style: textStyle({ fontWeight: 700, fontSize: 0.03, letterSpacing: 0.08 }),
    },
    {
      ...base("date", "text", { x: 0.05, y: 0.93, width: 0.4, height: 0.04 }),
      type: "text",
      text: "Viernes 12 de julio",
      style: textStyle({ fontWeight: 400, fontSize: 0.025, align: "left" }),
    },
    {
      ...base("label", "text", { x: 0.55, y: 0.93, width: 0.4, height: 0.04 }),
      type: "text",
      text: "Sello Independiente",
      style: textStyle({ fontWeight: 400, fontSize: 0.022, align: "right", italic: true }),
    },
    {
      ...base(
        "platforms",
        "platformBadges",
        { x: 0.1, y: 0.79, width: 0.8, height: 0.09 },
        animate("pulse"),
      ),
      type: "platformBadges",
      platforms,
      layout: "row",
      showNames: false,
      gap: 0.04,
      iconVariant: "white",
      iconTint: null,
      labelStyle: null,
    },
    ...stickers.map((stockId, i): Element => ({
      ...base(
        `sticker${i}`,
        "sticker",
        {
          x: 0.04 + (i % 3) * 0.8 * 0.5,
          y: 0.04 + Math.floor(i / 3) * 0.42,
          width: 0.14,
          height: 0.112,
        },
        i === 0 ? animate("float") : undefined,
      ),
      type: "sticker",
      stockId,
      tint: null,
      outline: { color: "#ffffff", width: 0.006 },
      shadow: { color: "#00000066", blur: 0.01, dx: 0.004, dy: 0.006 },
    })),
  ];
  const project = createProject({
    ratio: { a: 5, b: 4 },
    orientation: "vertical",
    name: "Tarjeta de referencia",
    background: {
      type: "gradient",
      gradient: {
        kind: "linear",
        angle: 120,
        stops: [
          { color: "#2b1055", offset: 0 },
          { color: "#7597de", offset: 0.6 },
          { color: "#ff7eb3", offset: 1 },
        ],
      },
    },
  });
  const card: Project = {
    ...project,
    elements,
    elementIndex: buildElementIndex(elements),
    assets: { [REFERENCE_COVER_ID]: cover },
  };
  return { project: card, artboard: card.artboards[0] };
}
