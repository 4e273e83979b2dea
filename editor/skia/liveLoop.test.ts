import type { LiveFrame } from "./liveLoop";
import { SURFACE_FAILURE, startLiveLoop } from "./liveLoop";
import { loadSkia } from "./runtime";

// In Node there is no document: no canvas can get a surface, which is what these paths need.
const canvas = { width: 0, height: 0 } as HTMLCanvasElement;
const read = vi.fn((): LiveFrame => ({ width: 10, height: 10 }) as LiveFrame);

async function errorOf(load: () => Promise<never> | ReturnType<typeof loadSkia>) {
  return new Promise<string>((resolve) => startLiveLoop(canvas, read, resolve, load));
}

describe("the live loop's error text", () => {
  it.each([
    [
      "an error's message",
      new Error("No se pudo leer canvaskit.wasm"),
      "No se pudo leer canvaskit.wasm",
    ],
    ["a thrown value's text", "sin memoria", "sin memoria"],
  ])("is %s when the runtime does not load", async (_name, reason, text) => {
    expect(await errorOf(() => Promise.reject(reason))).toBe(text);
  });

  it("says the graphics library could not create the surface", async () => {
    expect(await errorOf(loadSkia)).toBe(SURFACE_FAILURE);
  });

  it("stays silent when the view went away before the runtime arrived", async () => {
    const onError = vi.fn();
    let fail!: (reason: unknown) => void;
    const loop = startLiveLoop(canvas, read, onError, () => new Promise((_, r) => (fail = r)));
    loop.stop();
    fail(new Error("late"));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(onError).not.toHaveBeenCalled();
  });
});
