// Kept apart from the live loop: the first script sets it, and must not take the painter along.
let gpu = true;

/**
 * Whether the canvases made from now on draw through WebGL. Off, the library paints them on the
 * CPU, as it paints exports: where WebGL is a software rasterizer, that costs less per frame, and
 * it has no shaders to compile, which held the page for hundreds of milliseconds at first use.
 */
export function setGpuCanvases(on: boolean): void {
  gpu = on;
}

export function gpuCanvases(): boolean {
  return gpu;
}
