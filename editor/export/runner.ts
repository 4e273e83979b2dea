import { encodeGif, type AnimationFrame } from "./gif/encodeGif";
import { planExport, type ExportPlan, type ExportRequest } from "./plan";
import { exportWarnings } from "./warnings";

/** What the runner paints with, bound to one project and one artboard by its caller. */
export interface FrameSource {
  /** The artboard at time 0, encoded in the plan's format and quality. */
  still(plan: ExportPlan): Uint8Array | Promise<Uint8Array>;
  /** RGBA pixels of the artboard at `timeMs`, plan width × height × 4 bytes. */
  frame(plan: ExportPlan, timeMs: number): Uint8Array | Promise<Uint8Array>;
}

export type ExportProgress =
  { kind: "pintando"; done: number; total: number } | { kind: "codificando" };

export type GifEncoder = (
  frames: AnimationFrame[],
  size: { width: number; height: number },
) => Promise<Uint8Array>;

export interface RunExportOptions {
  /** Defaults to encoding on this thread. */
  encode?: GifEncoder;
  onProgress?: (progress: ExportProgress) => void;
  /** Awaited after each painted frame; by default one 0 ms timer. */
  breathe?: () => Promise<void>;
}

export interface ExportOutput {
  bytes: Uint8Array;
  plan: ExportPlan;
  /** Messages of the plan's warnings, in order. */
  warnings: string[];
}

const nextTick = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Plans, refuses a blocked request, paints the still or every frame and encodes the GIF. */
export async function runExport(
  request: ExportRequest,
  source: FrameSource,
  options: RunExportOptions = {},
): Promise<ExportOutput> {
  const plan = planExport(request);
  const list = exportWarnings(plan);
  const warnings = list.map((w) => w.message);
  const blocking = list.filter((w) => w.severity === "bloqueo").map((w) => w.message);
  if (blocking.length > 0) throw new Error(blocking.join(" "));
  if (!plan.format.supportsAnimation) {
    return { bytes: await source.still(plan), plan, warnings };
  }
  const breathe = options.breathe ?? nextTick;
  const delayMs = 1000 / plan.fps;
  const frames: AnimationFrame[] = [];
  const total = plan.frameTimes.length;
  for (const time of plan.frameTimes) {
    frames.push({ pixels: await source.frame(plan, time), delayMs });
    options.onProgress?.({ kind: "pintando", done: frames.length, total });
    await breathe();
  }
  options.onProgress?.({ kind: "codificando" });
  const size = { width: plan.width, height: plan.height };
  const bytes = options.encode ? await options.encode(frames, size) : encodeGif(frames, size);
  return { bytes, plan, warnings };
}
