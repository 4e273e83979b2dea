// The page-side object the native host injects before any page script runs.

export interface InvokeOptions {
  /** With a byte body: the call's other arguments. */
  args?: Record<string, unknown>;
}

export interface VantileIpc {
  /** Sends one call; resolves with its value, rejects with one message string. */
  invoke(
    key: string,
    args?: Record<string, unknown> | Uint8Array,
    options?: InvokeOptions,
  ): Promise<unknown>;
  /** Registers a function the host may call later (events); returns its id. */
  callback(fn: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
}

declare global {
  interface Window {
    __VANTILE_IPC__?: VantileIpc;
    /** Set by the host where the web view's GL is a software rasterizer (no GPU device). */
    __VANTILE_SOFTWARE_GL__?: boolean;
  }
}

/** Whether the host says the page's WebGL would run on a software rasterizer. */
export function softwareGl(): boolean {
  return typeof window !== "undefined" && window.__VANTILE_SOFTWARE_GL__ === true;
}

/** The injected bridge object; fails when the page runs outside the desktop host. */
export function injectedIpc(): VantileIpc {
  const ipc = typeof window === "undefined" ? undefined : window.__VANTILE_IPC__;
  if (!ipc) throw new Error("El puente con la aplicación de escritorio no está disponible");
  return ipc;
}
