// GIF encoding: 50 frames at 1080 × 1080 of the reference card's loop, our encoder against the
// npm encoder gifenc in the same runtime, then gifsicle, ImageMagick and ffmpeg on the same
// frames. Time and PSNR of the decoded frames against the source; goals: PSNR at least every
// peer's, time at most 1.5 × gifenc's and below ImageMagick's.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { applyPalette, GIFEncoder, quantize } from "gifenc";
import { bench } from "vitest";
import { artboardForPreset, encodeGif, type AnimationFrame } from "../editor/export";
import { frameTimes, sharedImageStore } from "../editor/render";
import { loadSkia, renderContextOf, renderFramePixels } from "../editor/skia";
import { referenceCard } from "../editor/skia/referenceCard";

const SIDE = 1080;
const FPS = 25;
const COUNT = 50;
const DELAY = 1000 / FPS;
const dir = mkdtempSync(join(tmpdir(), "vantile-gif-bench-"));

function has(tool: string): boolean {
  return spawnSync("sh", ["-c", `command -v ${tool}`]).status === 0;
}

/** Milliseconds of the fastest of `runs` runs, and the last result. */
function timed<T>(runs: number, fn: () => T): { ms: number; out: T } {
  let best = Infinity;
  let out!: T;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    out = fn();
    best = Math.min(best, performance.now() - t0);
  }
  return { ms: best, out };
}

/** PSNR over the RGB of every frame, decoded by ImageMagick with each frame composed. */
function psnrOf(gif: string, source: Uint8Array[]): number {
  const raw = join(dir, "decoded.rgba");
  execFileSync("convert", [gif, "-coalesce", "-depth", "8", `rgba:${raw}`]);
  const decoded = readFileSync(raw);
  const frameBytes = SIDE * SIDE * 4;
  if (decoded.length !== frameBytes * source.length) {
    throw new Error(`${gif}: ${decoded.length / frameBytes} fotogramas decodificados`);
  }
  let sum = 0;
  let n = 0;
  source.forEach((frame, f) => {
    const base = f * frameBytes;
    for (let i = 0; i < frameBytes; i += 4) {
      for (let c = 0; c < 3; c++, n++) sum += (decoded[base + i + c] - frame[i + c]) ** 2;
    }
  });
  return 10 * Math.log10((255 * 255) / (sum / n));
}

const runtime = await loadSkia();
const card = referenceCard(runtime.ck, sharedImageStore);
const artboard = artboardForPreset(card.project, { a: 1, b: 1 }, "vertical", "1:1");
const loop = (COUNT / FPS) * 1000;
const times = frameTimes(loop, FPS);
const context = renderContextOf(runtime);
const source = times.map((t) => renderFramePixels(context, card.project, artboard, SIDE, SIDE, t)!);
source.forEach((frame, i) =>
  writeFileSync(join(dir, `f${String(i).padStart(3, "0")}.rgba`), frame),
);
const rawFrames = source.map((_, i) => `rgba:${join(dir, `f${String(i).padStart(3, "0")}.rgba`)}`);
console.log(`${COUNT} fotogramas de ${SIDE}×${SIDE} de la tarjeta de referencia`);

interface Row {
  name: string;
  ms: number;
  psnr: number;
  bytes: number;
}
const rows: Row[] = [];
const copies = (): AnimationFrame[] => source.map((p) => ({ pixels: p, delayMs: DELAY }));

const ours = timed(2, () => encodeGif(copies(), { width: SIDE, height: SIDE }));
writeFileSync(join(dir, "ours.gif"), ours.out);
rows.push({
  name: "Vantile",
  ms: ours.ms,
  psnr: psnrOf(join(dir, "ours.gif"), source),
  bytes: ours.out.length,
});

// The same encoder without dithering, for reference: dithering trades PSNR for smoother gradients.
const flat = encodeGif(copies(), { width: SIDE, height: SIDE, dither: false });
writeFileSync(join(dir, "flat.gif"), flat);
const flatRow = {
  name: "Vantile sin tramado (referencia)",
  ms: NaN,
  psnr: psnrOf(join(dir, "flat.gif"), source),
  bytes: flat.length,
};

const gifenc = timed(2, () => {
  const gif = GIFEncoder();
  for (const frame of source) {
    const palette = quantize(frame, 256);
    gif.writeFrame(applyPalette(frame, palette), SIDE, SIDE, { palette, delay: DELAY });
  }
  gif.finish();
  return gif.bytes();
});
writeFileSync(join(dir, "gifenc.gif"), gifenc.out);
rows.push({
  name: "gifenc",
  ms: gifenc.ms,
  psnr: psnrOf(join(dir, "gifenc.gif"), source),
  bytes: gifenc.out.length,
});

function tool(name: string, binary: string, args: string[], out: string, note = ""): void {
  if (!has(binary)) {
    console.log(`${name}: no está instalado, se omite`);
    return;
  }
  const run = timed(1, () => execFileSync(binary, args, { stdio: ["ignore", "ignore", "pipe"] }));
  void run.out;
  rows.push({
    name: name + note,
    ms: run.ms,
    psnr: psnrOf(out, source),
    bytes: statSync(out).size,
  });
}

const magickOut = join(dir, "magick.gif");
const size = `${SIDE}x${SIDE}`;
tool(
  "ImageMagick",
  "convert",
  ["-delay", "4", "-loop", "0", "-size", size, "-depth", "8", ...rawFrames, magickOut],
  magickOut,
);
// gifsicle reads only GIFs: it gets gifenc's file and builds one dithered 256-colour palette.
const gifsicleOut = join(dir, "gifsicle.gif");
tool(
  "gifsicle",
  "gifsicle",
  ["--colors", "256", "--dither", "-O1", join(dir, "gifenc.gif"), "-o", gifsicleOut],
  gifsicleOut,
  " (desde el GIF de gifenc)",
);
const ffmpegOut = join(dir, "ffmpeg.gif");
if (has("ffmpeg")) {
  const all = join(dir, "all.rgba");
  writeFileSync(all, Buffer.concat(source));
  tool(
    "ffmpeg",
    "ffmpeg",
    [
      ...[
        "-y",
        "-loglevel",
        "error",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgba",
        "-s",
        size,
        "-r",
        `${FPS}`,
      ],
      ...["-i", all, "-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse", ffmpegOut],
    ],
    ffmpegOut,
  );
} else {
  console.log("ffmpeg: no está instalado, se omite");
}

for (const r of [...rows, flatRow]) {
  console.log(
    `${r.name.padEnd(34)} ${Number.isNaN(r.ms) ? "     –" : (r.ms / 1000).toFixed(2).padStart(6)} s  PSNR ${r.psnr.toFixed(2)} dB  ${(r.bytes / 1048576).toFixed(1)} MB`,
  );
}
const me = rows[0];
const peer = (name: string) => rows.find((r) => r.name.startsWith(name));
console.log(`tiempo frente a gifenc: ${(me.ms / gifenc.ms).toFixed(2)} (meta ≤ 1.5)`);
const magick = peer("ImageMagick");
if (magick)
  console.log(`tiempo frente a ImageMagick: ${(me.ms / magick.ms).toFixed(2)} (meta < 1)`);
const bestPeer = Math.max(...rows.slice(1).map((r) => r.psnr));
console.log(`PSNR frente al mejor par: ${(me.psnr - bestPeer).toFixed(2)} dB (meta ≥ 0)`);
rmSync(dir, { recursive: true, force: true });

// The figures above are the benchmark; vitest only needs one entry to run this file.
bench("GIF: tabla impresa arriba", () => {}, { iterations: 1, warmupIterations: 0, time: 0 });
