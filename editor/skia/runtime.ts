import type { CanvasKit, TypefaceFontProvider } from "canvaskit-wasm";
import { EMOJI_FAMILY, FONT_FAMILIES, FONT_WEIGHTS } from "../catalog";
import { sharedImageStore } from "../render";
import type { GraphicsRuntime, RenderContext } from "./context";
import type * as Offscreen from "./offscreen";
import type { SkiaSources } from "./sources";
import { DEFAULT_SKIA_SOURCES, readResource } from "./sources";

export type { GraphicsRuntime, RenderContext };

let sources: SkiaSources = DEFAULT_SKIA_SOURCES;
let moduleLoad: Promise<CanvasKit> | null = null;
let runtimeLoad: Promise<GraphicsRuntime> | null = null;

/**
 * Replaces where the runtime finds the library, the faces and the bytes of web addresses. Only
 * before the first load: the runtime is loaded once per run.
 */
export function configureSkia(overrides: Partial<SkiaSources>): void {
  if (moduleLoad !== null || runtimeLoad !== null) {
    throw new Error("configureSkia: the graphics runtime has already started loading");
  }
  sources = { ...sources, ...overrides };
}

/** The graphics library, initialised once; every file it asks for is the one wasm file. */
export function loadSkiaModule(): Promise<CanvasKit> {
  moduleLoad ??= initModule(sources);
  return moduleLoad;
}

async function initModule({ wasmUrl, fetchBytes }: SkiaSources): Promise<CanvasKit> {
  const { default: CanvasKitInit } = await import("canvaskit-wasm/full");
  if (wasmUrl.startsWith("file:")) {
    // Node cannot stream from a file address: hand the compiled module its bytes instead.
    const wasmBinary = await fetchBytes(wasmUrl);
    return CanvasKitInit({ wasmBinary } as Parameters<typeof CanvasKitInit>[0]);
  }
  return CanvasKitInit({ locateFile: () => wasmUrl });
}

/**
 * A font provider holding exactly the given Inter faces and the emoji face, each under its family,
 * or an error naming the file that is not a font.
 */
export function makeFontManager(
  ck: CanvasKit,
  faces: readonly ArrayBuffer[],
  emoji: ArrayBuffer,
): TypefaceFontProvider {
  const provider = ck.TypefaceFontProvider.Make();
  const named: [ArrayBuffer, string][] = [
    ...faces.map((face): [ArrayBuffer, string] => [face, FONT_FAMILIES[0].family]),
    [emoji, EMOJI_FAMILY],
  ];
  for (const [i, [bytes, family]] of named.entries()) {
    // The provider takes any bytes silently; only a typeface made from them shows they are a font.
    const typeface = ck.Typeface.MakeTypefaceFromData(bytes);
    if (typeface === null) {
      provider.delete();
      throw new Error(`No se pudo leer la fuente ${i + 1} de ${named.length} (${family})`);
    }
    typeface.delete();
    provider.registerFont(bytes, family);
  }
  return provider;
}

/**
 * The shared runtime. Every call answers the first call's load, still running, done or failed;
 * a failed load is not retried during the run.
 */
export function loadSkia(): Promise<GraphicsRuntime> {
  runtimeLoad ??= loadRuntime(sources);
  return runtimeLoad;
}

async function loadRuntime(from: SkiaSources): Promise<GraphicsRuntime> {
  const readFace = async (weight: number): Promise<ArrayBuffer> => {
    const url = from.faceUrls[weight];
    if (url === undefined) throw new Error(`Falta la URL de la cara ${weight}`);
    return readResource(url, from.fetchBytes);
  };
  // The icons' pictures come with the library, not in the first script.
  const [ck, faces, emoji, { loadRasterIcons }] = await Promise.all([
    loadSkiaModule(),
    Promise.all(FONT_WEIGHTS.map(readFace)),
    readResource(from.emojiUrl, from.fetchBytes),
    import("./rasterIcons"),
  ]);
  await loadRasterIcons(ck, sharedImageStore, from.fetchBytes);
  return { ck, fontMgr: makeFontManager(ck, faces, emoji) };
}

/** The offscreen renderers and the painter under them, a chunk of their own. */
export type OffscreenRenderers = Pick<
  typeof Offscreen,
  "renderThumbnail" | "renderStill" | "renderFramePixels"
>;

/** The offscreen renderers, fetched on first use: the welcome screen draws nothing with them. */
export function loadOffscreenRenderers(): Promise<OffscreenRenderers> {
  return import("./offscreen");
}

/** The context of an offscreen render over the shared image store. */
export function renderContextOf(runtime: GraphicsRuntime): RenderContext {
  return { ck: runtime.ck, fontMgr: runtime.fontMgr, images: sharedImageStore };
}
