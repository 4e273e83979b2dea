// Frames per second of the reference card at 1080 × 1350 on a raster surface: the scene painter
// driving Skia, against replaying the same frame's recorded calls straight into `SkiaPainter`.
// Both play the same second of the loop. The ratio between them is the scene painter's own
// overhead.
import { pixelSize } from "../model";
import { bench, describe } from "vitest";
import { RecordingPainter, paintArtboard, replayCalls, sharedImageStore } from "../render";
import { referenceCard } from "./referenceCard";
import { makeRasterSurface } from "./rasterSurface";
import { loadSkia } from "./runtime";
import { SkiaPainter } from "./skiaPainter";

const { ck, fontMgr } = await loadSkia();
const { project, artboard } = referenceCard(ck, sharedImageStore);
const { width, height } = pixelSize(artboard.ratio, artboard.orientation, 1350);
const { surface } = makeRasterSurface(ck, width, height)!;
const canvas = surface.getCanvas();
const options = { images: sharedImageStore, fontMgr, cacheResults: true };
// A second of playback at 60 frames per second, so animated elements change from frame to frame
// and caches only help where the picture really stays the same.
const FRAME_TIMES = Array.from(
  { length: 60 },
  (_, i) => (700 + (i * 1000) / 60) % project.loopDurationMs,
);

// Recorded with Skia's own measurement, so auto-fit lands on the sizes Skia draws.
const measuring = new SkiaPainter(ck, canvas, width, height, options);
const recordedFrames = FRAME_TIMES.map((timeMs) => {
  const recorder = new RecordingPainter(width, height, {
    measure: (run, maxWidth) => measuring.measureText(run, maxWidth),
    measureIdentity: fontMgr,
  });
  paintArtboard(project, artboard, recorder, { timeMs });
  return recorder.calls;
});
let replayed = 0;
let painted = 0;

describe(`reference card ${width} × ${height}, frames per second`, () => {
  bench("replay of the recorded calls into SkiaPainter", () => {
    const calls = recordedFrames[replayed++ % recordedFrames.length]!;
    replayCalls(calls, new SkiaPainter(ck, canvas, width, height, options));
    surface.flush();
  });

  bench("paintArtboard into SkiaPainter", () => {
    const timeMs = FRAME_TIMES[painted++ % FRAME_TIMES.length]!;
    paintArtboard(project, artboard, new SkiaPainter(ck, canvas, width, height, options), {
      timeMs,
    });
    surface.flush();
  });
});
