/** How long a long piece of work holds the page's thread before it gives it back, in ms. */
export const SLICE_MS = 80;

/**
 * Resolves in a task of its own, after what the page has waiting: a frame due, an input. A
 * timer would do the same but waits at least 4 ms once nested.
 */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resolve();
    };
    port2.postMessage(null);
  });
}

/**
 * A check for a long loop to await often: it awaits `pause` once `sliceMs` have passed since the
 * start or the last pause, and costs only a look at the clock otherwise.
 */
export function pausingEvery(sliceMs: number, pause: () => Promise<void>): () => Promise<void> {
  let sliceStart = performance.now();
  return async () => {
    if (performance.now() - sliceStart < sliceMs) return;
    await pause();
    sliceStart = performance.now();
  };
}
