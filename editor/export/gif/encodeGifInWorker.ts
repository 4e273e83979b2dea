import type { AnimationFrame } from "./encodeGif";
import type { GifJob, GifReply } from "./protocol";

export const GIF_WORKER_FAILED = "El worker del GIF falló";

/** The part of a worker this module uses, so tests can stand one in. */
export interface GifWorkerLike {
  onmessage: ((event: MessageEvent<GifReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: GifJob, transfer: Transferable[]): void;
  terminate(): void;
}

export type GifWorkerFactory = () => GifWorkerLike;

/** A new module worker from the GIF worker script among the program's own files. */
export const startGifWorker: GifWorkerFactory = () =>
  new Worker(new URL("./gifWorker.ts", import.meta.url), {
    type: "module",
    name: "gif",
  }) as unknown as GifWorkerLike;

/**
 * Encodes in a fresh worker. The frames' pixel buffers move to the worker with the job, so the
 * caller no longer holds them afterwards.
 */
export function encodeGifInWorker(
  frames: AnimationFrame[],
  size: { width: number; height: number },
  start: GifWorkerFactory = startGifWorker,
): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    let worker: GifWorkerLike;
    try {
      worker = start();
    } catch (error) {
      reject(error instanceof Error ? error : new Error(GIF_WORKER_FAILED));
      return;
    }
    worker.onmessage = (event) => {
      worker.terminate();
      const reply = event.data;
      if (reply.ok) resolve(reply.bytes);
      else reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      worker.terminate();
      reject(new Error(event.message || GIF_WORKER_FAILED));
    };
    // One buffer may back several frames; each is handed over once.
    const transfer = [...new Set(frames.map((f) => f.pixels.buffer as ArrayBuffer))];
    try {
      worker.postMessage({ frames, width: size.width, height: size.height }, transfer);
    } catch (error) {
      worker.terminate();
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}
