import type { AnimationFrame } from "./encodeGif";

export interface GifJob {
  frames: AnimationFrame[];
  width: number;
  height: number;
}

export type GifReply = { ok: true; bytes: Uint8Array } | { ok: false; error: string };
