// The export dialog over the desktop host with an in-memory bridge, exporting the reference card;
// the test drives it and reads what was written.
import { createRoot } from "react-dom/client";
import { createPlatform } from "../../../platform";
import { FakeBridge } from "../../../platform/testing";
import { DesktopHost } from "../../../project";
import { sharedImageStore } from "../../../render";
import { ToastProvider } from "../../../shell";
import { loadSkia, renderContextOf, renderFramePixels } from "../../../skia";
import { referenceCard } from "../../../skia/testing";
import { artboardForPreset } from "../../artboardForPreset";
import { desktopExportTools } from "../../desktopTools";
import { ExportDialog } from "../../ExportDialog";
import type { ExportPlan, ExportRequest } from "../../plan";

export const FOLDER = "/home/ana/Exportar";

declare global {
  interface Window {
    /** The next folder dialog answers FOLDER. */
    answerFolder(): void;
    /** Milliseconds between the page's timer ticks, with the time of each tick. */
    ticks: { at: number; gap: number }[];
    /** The time each progress report arrived. */
    reports: { at: number; kind: string }[];
    /** Chromium's own decoding of a written GIF: frames, repetitions, PSNR of some frames. */
    playBack(
      path: string,
      frames: { index: number; timeMs: number }[],
    ): Promise<{ frameCount: number; repetitionCount: number; psnr: number[] }>;
  }
}

const runtime = await loadSkia();
const card = referenceCard(runtime.ck, sharedImageStore);
const project = { ...card.project, name: "Disco" };
const bridge = await new FakeBridge().prepare();
await bridge.files.mkdir(FOLDER, true);
const host = new DesktopHost<ExportRequest, ExportPlan>({
  platform: createPlatform(bridge),
  exportTools: desktopExportTools,
});

window.answerFolder = () => void bridge.dialogAnswers.push(FOLDER);

function psnr(a: Uint8ClampedArray, b: Uint8Array): number {
  let sum = 0;
  let n = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let c = 0; c < 3; c++, n++) sum += (a[i + c] - b[i + c]) ** 2;
  }
  return 10 * Math.log10((255 * 255) / (sum / n));
}

window.playBack = async (path, frames) => {
  const data = (await bridge.files.read(path))!;
  const decoder = new ImageDecoder({ data, type: "image/gif" });
  await decoder.tracks.ready;
  await decoder.completed;
  const track = decoder.tracks.selectedTrack!;
  const scores: number[] = [];
  for (const { index, timeMs } of frames) {
    const { image } = await decoder.decode({ frameIndex: index });
    const { displayWidth: w, displayHeight: h } = image;
    const canvas = new OffscreenCanvas(w, h);
    const g = canvas.getContext("2d")!;
    g.drawImage(image, 0, 0);
    image.close();
    const shown = g.getImageData(0, 0, w, h).data;
    const source = renderFramePixels(
      renderContextOf(runtime),
      project,
      card.artboard,
      w,
      h,
      timeMs,
    )!;
    scores.push(psnr(shown, source));
  }
  return { frameCount: track.frameCount, repetitionCount: track.repetitionCount, psnr: scores };
};
window.reports = [];
window.ticks = [];
let last = performance.now();
setInterval(() => {
  const now = performance.now();
  window.ticks.push({ at: now, gap: now - last });
  last = now;
}, 10);

createRoot(document.getElementById("raiz")!).render(
  <ToastProvider>
    <ExportDialog
      project={project}
      busy={false}
      onClose={() => {}}
      onExport={(request, label, onProgress) =>
        host.exportArtboard(
          project,
          artboardForPreset(project, request.ratio, request.orientation, label),
          request,
          (p) => {
            window.reports.push({ at: performance.now(), kind: p.kind });
            onProgress(p);
          },
        )
      }
    />
  </ToastProvider>,
);
