import { createProject, type Project } from "../model";
import { artboardForPreset, isTemporaryArtboard } from "./artboardForPreset";
import { encodeGifInWorker, GIF_WORKER_FAILED, type GifWorkerLike } from "./gif/encodeGifInWorker";
import type { GifJob, GifReply } from "./gif/protocol";
import type { ExportRequest } from "./plan";
import { runExport, type ExportProgress, type FrameSource } from "./runner";

const square = { ratio: { a: 1, b: 1 }, orientation: "vertical" as const };

function source(log: string[]): FrameSource {
  return {
    still: (plan) => (log.push(`still ${plan.width}`), Uint8Array.of(1, 2, 3)),
    frame: (plan, t) => {
      log.push(`frame ${t}`);
      return new Uint8Array(plan.width * plan.height * 4).fill(200);
    },
  };
}

describe("runExport", () => {
  it("paints every frame, yielding after each, then encodes with the same delay for all", async () => {
    const log: string[] = [];
    const progress: ExportProgress[] = [];
    let seen: { delays: number[]; size: object } | null = null;
    const out = await runExport(
      { ...square, format: "gif", longestSide: 16, fps: 20, loopDurationMs: 150 },
      source(log),
      {
        onProgress: (p) => progress.push(p),
        breathe: async () => void log.push("breathe"),
        encode: async (frames, size) => {
          seen = { delays: frames.map((f) => f.delayMs), size };
          return Uint8Array.of(71);
        },
      },
    );
    expect(log).toEqual(["frame 0", "breathe", "frame 50", "breathe", "frame 100", "breathe"]);
    expect(progress).toEqual([
      { kind: "pintando", done: 1, total: 3 },
      { kind: "pintando", done: 2, total: 3 },
      { kind: "pintando", done: 3, total: 3 },
      { kind: "codificando" },
    ]);
    expect(seen).toEqual({ delays: [50, 50, 50], size: { width: 16, height: 16 } });
    expect(out.bytes).toEqual(Uint8Array.of(71));
    expect(out.warnings).toHaveLength(1);
  });

  it("encodes on this thread without an encoder, also a single frame", async () => {
    const out = await runExport(
      { ...square, format: "gif", longestSide: 16, loopDurationMs: 100 },
      source([]),
      { breathe: async () => {} },
    );
    expect(new TextDecoder().decode(out.bytes.subarray(0, 6))).toBe("GIF89a");
    expect(new TextDecoder().decode(out.bytes)).not.toContain("NETSCAPE");
  });

  it("renders a still once, without progress", async () => {
    const log: string[] = [];
    const progress: unknown[] = [];
    const out = await runExport({ ...square, format: "jpeg", longestSide: 100 }, source(log), {
      onProgress: (p) => progress.push(p),
    });
    expect(log).toEqual(["still 100"]);
    expect(progress).toEqual([]);
    expect(out.plan.quality).toBe(0.92);
    expect(out.warnings[0]).toMatch(/^JPEG no guarda transparencia/);
  });

  it("refuses a blocked request before painting anything", async () => {
    const log: string[] = [];
    const request: ExportRequest = { ...square, format: "gif", longestSide: 3000 };
    await expect(runExport(request, source(log))).rejects.toThrow(/^Un animado de 3000×3000/);
    expect(log).toEqual([]);
  });

  it("ends with the failure of a frame or of the encoder", async () => {
    const failing: FrameSource = {
      still: () => new Uint8Array(),
      frame: () => {
        throw new Error("No hay memoria para un lienzo de 16×16");
      },
    };
    const gif: ExportRequest = { ...square, format: "gif", longestSide: 16 };
    await expect(runExport(gif, failing)).rejects.toThrow("No hay memoria");
    await expect(
      runExport(gif, source([]), {
        breathe: async () => {},
        encode: () => Promise.reject(new Error(GIF_WORKER_FAILED)),
      }),
    ).rejects.toThrow(GIF_WORKER_FAILED);
    await expect(runExport({ ...gif, format: "bmp" as "png" }, source([]))).rejects.toThrow("bmp");
  });
});

describe("artboardForPreset", () => {
  function projectWith(...formats: [number, number, "vertical" | "horizontal"][]): Project {
    const base = createProject({ name: "P" });
    const first = base.artboards[0];
    return {
      ...base,
      artboards: formats.map(([a, b, orientation], i) => ({
        ...first,
        id: `artboard${i}`,
        ratio: { a, b },
        orientation,
      })),
      primaryArtboardId: "artboard0",
    };
  }

  it("takes the first artboard of the exact ratio and orientation", () => {
    const project = projectWith([1, 1, "vertical"], [16, 9, "vertical"], [16, 9, "vertical"]);
    expect(artboardForPreset(project, { a: 16, b: 9 }, "vertical", "Stories").id).toBe("artboard1");
  });

  it("otherwise paints a temporary artboard with the primary background", () => {
    const project = projectWith([1, 1, "vertical"], [16, 9, "horizontal"]);
    const board = artboardForPreset(project, { a: 16, b: 9 }, "vertical", "Stories 1080×1920");
    expect(board).toMatchObject({
      name: "Stories 1080×1920",
      ratio: { a: 16, b: 9 },
      orientation: "vertical",
      overrides: {},
    });
    expect(board.background).toBe(project.artboards[0].background);
    expect(board.id).toMatch(/^temporal-[0-9a-z]{16}$/);
    expect(isTemporaryArtboard(board)).toBe(true);
    expect(project.artboards).toHaveLength(2);
    // No normalisation: 9:16 is not 16:9.
    expect(
      isTemporaryArtboard(artboardForPreset(project, { a: 9, b: 16 }, "horizontal", "x")),
    ).toBe(true);
  });
});

describe("encodeGifInWorker", () => {
  class FakeWorker implements GifWorkerLike {
    onmessage: ((event: MessageEvent<GifReply>) => void) | null = null;
    onerror: ((event: ErrorEvent) => void) | null = null;
    posted: { job: GifJob; transfer: Transferable[] } | null = null;
    terminated = 0;
    postMessage(job: GifJob, transfer: Transferable[]) {
      this.posted = { job, transfer };
    }
    terminate() {
      this.terminated++;
    }
    reply(data: GifReply) {
      this.onmessage?.({ data } as MessageEvent<GifReply>);
    }
    fail(message: string) {
      this.onerror?.({ message, preventDefault() {} } as ErrorEvent);
    }
  }

  const frames = () => [
    { pixels: new Uint8Array(16), delayMs: 100 },
    { pixels: new Uint8Array(16), delayMs: 100 },
  ];

  it("hands the frames' buffers over and stops the worker after its reply", async () => {
    const worker = new FakeWorker();
    const input = frames();
    const done = encodeGifInWorker(input, { width: 2, height: 2 }, () => worker);
    expect(worker.posted!.job).toEqual({ frames: input, width: 2, height: 2 });
    expect(worker.posted!.transfer).toEqual(input.map((f) => f.pixels.buffer));
    worker.reply({ ok: true, bytes: Uint8Array.of(9) });
    await expect(done).resolves.toEqual(Uint8Array.of(9));
    expect(worker.terminated).toBe(1);
  });

  it.each([
    [
      "a failed reply",
      (w: FakeWorker) => w.reply({ ok: false, error: "tamaño inválido: 0x2" }),
      "tamaño inválido: 0x2",
    ],
    ["an error event", (w: FakeWorker) => w.fail("SyntaxError: x"), "SyntaxError: x"],
    ["an error event without a message", (w: FakeWorker) => w.fail(""), GIF_WORKER_FAILED],
  ])("rejects on %s and stops the worker", async (_name, act, message) => {
    const worker = new FakeWorker();
    const done = encodeGifInWorker(frames(), { width: 2, height: 2 }, () => worker);
    act(worker);
    await expect(done).rejects.toThrow(message);
    expect(worker.terminated).toBe(1);
  });
});
