// Bytes through one of the platform's own compression streams, a piece at a time.

/**
 * Feeds `data` through `stream` in pieces of `piece` bytes, awaiting `pause` after each, and
 * hands every chunk that comes out to `take`. A `take` that throws stops the feeding; the call
 * then rejects with what it threw.
 */
export async function throughStream(
  stream: CompressionStream | DecompressionStream,
  data: Uint8Array,
  piece: number,
  take: (chunk: Uint8Array) => void,
  pause?: () => Promise<void>,
): Promise<void> {
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  const reading = (async () => {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      take(value);
    }
  })();
  let failed = false;
  // Stops feeding as soon as the reading fails, and keeps its rejection for the caller.
  reading.catch(() => {
    failed = true;
    void writer.abort().catch(() => undefined);
  });
  const feeding = (async () => {
    for (let at = 0; at < data.length && !failed; at += piece) {
      await writer.write(
        data.subarray(at, Math.min(data.length, at + piece)) as Uint8Array<ArrayBuffer>,
      );
      await pause?.();
    }
    if (!failed) await writer.close();
  })();
  await Promise.all([reading, feeding]);
}
