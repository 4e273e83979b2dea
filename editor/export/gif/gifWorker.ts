// The GIF worker: answers one job with one reply, then the page stops it.
import { encodeGif } from "./encodeGif";
import type { GifJob, GifReply } from "./protocol";

interface WorkerScope {
  onmessage: ((event: MessageEvent<GifJob>) => void) | null;
  postMessage(message: GifReply, transfer?: Transferable[]): void;
}

const scope = globalThis as unknown as WorkerScope;

scope.onmessage = (event) => {
  const { frames, width, height } = event.data;
  let reply: GifReply;
  try {
    reply = { ok: true, bytes: encodeGif(frames, { width, height }) };
  } catch (error) {
    reply = { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  scope.postMessage(reply, reply.ok ? [reply.bytes.buffer as ArrayBuffer] : []);
};
