// The first card of a run waited seconds for what the second found done: the canvas's shaders
// compiled (on the CPU under a software GL), the first text laid out, the first cover decoded.
// The welcome screen, while it idles, paints every template's card once where it never shows.
import type { CanvasKit } from "canvaskit-wasm";
import { renderLongSide } from "../../canvas";
import {
  buildTemplateOps,
  extractPalette,
  styleFromPalette,
  TEMPLATES,
  type CoverStyle,
} from "../../import";
import { applyOperation, createProject, newId, pixelSize, type Asset } from "../../model";
import { decodeCoverWith } from "../../project";
import { createImageStore, sharedImageStore, type ImageStore } from "../../render";
import { detachedCanvas, loadSkia, type LiveFrame } from "../../skia";

/** Quiet time after the last key, click or wheel before the next part is painted. */
export const WARM_UP_IDLE_MS = 250;
const COVER_SIDE = 256;
const DRAWN_POLL_MS = 16;
const DRAWN_WAIT_MS = 2000;
const INPUT_EVENTS = ["pointerdown", "keydown", "wheel"] as const;

/**
 * Paints each template's card into a canvas outside the page, a part at a time (the background,
 * then each element on its own), each part in a task of its own after a frame, once the page has
 * been idle for a while and `held` says no (no project is being opened, made or imported: its
 * steps would wait for the part); stops as soon as `wanted` says no (a project was opened). Never
 * throws.
 */
export async function warmUpCanvas(
  wanted: () => boolean,
  held: () => boolean = () => false,
): Promise<void> {
  let lastInput = -Infinity;
  const onInput = () => {
    lastInput = performance.now();
  };
  for (const type of INPUT_EVENTS) {
    addEventListener(type, onInput, { capture: true, passive: true });
  }
  // Painted on the CPU, a part is done when its call returns: run back to back, parts would
  // hold the page for several of them without a frame between.
  const idle = async () => {
    await nextFrame();
    for (;;) {
      await sleep(Math.max(0, lastInput + WARM_UP_IDLE_MS - performance.now()));
      if (performance.now() - lastInput < WARM_UP_IDLE_MS) continue;
      if (!held()) return;
      await sleep(WARM_UP_IDLE_MS);
    }
  };
  let release = () => {};
  try {
    const runtime = await loadSkia();
    await idle();
    if (!wanted()) return;
    const { ck } = runtime;
    // Decoded the way an imported cover is, which warms the decoder and the palette too.
    const cover = decodeCoverWith(ck, sampleCover(ck));
    if (cover === null) return;
    const image = cover.handle;
    release = () => image.delete();
    const style = styleFromPalette(extractPalette(cover.pixels));
    const asset: Asset = {
      id: newId(),
      path: "assets/portada.jpg",
      mimeType: "image/jpeg",
      width: cover.width,
      height: cover.height,
      byteSize: 0,
      source: { kind: "userFile", originalName: "portada.jpg" },
    };
    const own = createImageStore();
    own.set(asset.id, image);
    const images = withShared(own);
    const canvas = detachedCanvas(runtime);
    if (canvas === null) return;
    release = () => {
      canvas.release();
      image.delete();
    };
    for (const frame of warmUpFrames(asset, style)) {
      await idle();
      if (!wanted()) return;
      const drawn = canvas.paint(frame, images);
      // The next part waits for the GPU to finish this one, so that parts never pile up there;
      // a context that never says so holds it back only for a while.
      const until = performance.now() + DRAWN_WAIT_MS;
      while (!drawn() && performance.now() < until) {
        await sleep(DRAWN_POLL_MS);
        if (!wanted()) return;
      }
    }
  } catch {
    // Nothing depends on it: the live canvas only finds less done.
  } finally {
    release();
    for (const type of INPUT_EVENTS) removeEventListener(type, onInput, { capture: true });
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const nextFrame = () =>
  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

/** Every template applied to a new project, split into its background and each element. */
export function warmUpFrames(cover: Asset, style: CoverStyle): LiveFrame[] {
  const frames: LiveFrame[] = [];
  for (const template of TEMPLATES) {
    const blank = createProject();
    const release = {
      provider: "appleMusic" as const,
      providerId: "0",
      title: "Luz de agosto",
      artist: "Marea Alta",
      albumName: null,
      releaseDate: null,
      coverAssetId: cover.id,
      links: {},
    };
    const ops = buildTemplateOps(blank, { template, release, style, cover });
    const project = ops.reduce(applyOperation, blank);
    const artboard = project.artboards[0]!;
    const size = pixelSize(artboard.ratio, artboard.orientation, renderLongSide(1));
    const parts = [[], ...project.elements.map((e) => [e])];
    for (const elements of parts) {
      frames.push({ project: { ...project, elements }, artboard, timeMs: 0, ...size });
    }
  }
  return frames;
}

/** A small JPEG in two colours with some grain, as covers are. */
function sampleCover(ck: CanvasKit): Uint8Array {
  const side = COVER_SIDE;
  const pixels = new Uint8Array(side * side * 4);
  for (let i = 0; i < side * side; i++) {
    const top = i < side * side * 0.7;
    const grain = (i * 7919) % 23;
    pixels.set(top ? [196 + grain, 40, 52, 255] : [28, 36 + grain, 96, 255], i * 4);
  }
  const info = {
    width: side,
    height: side,
    colorType: ck.ColorType.RGBA_8888,
    alphaType: ck.AlphaType.Unpremul,
    colorSpace: ck.ColorSpace.SRGB,
  };
  const image = ck.MakeImage(info, pixels, side * 4);
  if (image === null) return new Uint8Array();
  try {
    return image.encodeToBytes(ck.ImageFormat.JPEG, 90) ?? new Uint8Array();
  } finally {
    image.delete();
  }
}

/** The warm-up's own cover, then the shared store's images (the platform icons). */
function withShared(own: ImageStore): ImageStore {
  return {
    get: (key) => own.get(key) ?? sharedImageStore.get(key),
    has: (key) => own.has(key) || sharedImageStore.has(key),
    set: (key, image) => own.set(key, image),
    subscribe: (listener) => own.subscribe(listener),
    notifyChanged: () => own.notifyChanged(),
  };
}
