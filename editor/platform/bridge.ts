import { injectedIpc, type VantileIpc } from "./ipc";

/** A call the host refused or that failed there; the message is the host's, unchanged. */
export class BridgeError extends Error {
  override name = "BridgeError";
  readonly key: string;

  constructor(key: string, message: string) {
    super(message);
    this.key = key;
  }
}

function toBridgeError(key: string, reason: unknown): Error {
  if (typeof reason === "string") return new BridgeError(key, reason);
  if (reason instanceof Error) return reason;
  return new BridgeError(key, String(reason));
}

/** Bytes from an answer: the bridge gives an ArrayBuffer; a JSON list of numbers is accepted. */
export function answerBytes(key: string, value: unknown): Uint8Array {
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) {
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }
  if (Array.isArray(value)) return Uint8Array.from(value as number[]);
  throw new BridgeError(key, `respuesta no válida de ${key}: se esperaban bytes`);
}

/** Typed calls over the page-side bridge object. */
export class Bridge {
  private readonly source: VantileIpc | (() => VantileIpc);

  constructor(ipc: VantileIpc | (() => VantileIpc) = injectedIpc) {
    this.source = ipc;
  }

  get ipc(): VantileIpc {
    return typeof this.source === "function" ? this.source() : this.source;
  }

  async call<T = unknown>(key: string, args: Record<string, unknown> = {}): Promise<T> {
    try {
      return (await this.ipc.invoke(key, args)) as T;
    } catch (reason) {
      throw toBridgeError(key, reason);
    }
  }

  /** A call whose body is raw bytes; `args` travel beside them. */
  async callWithBytes<T = unknown>(
    key: string,
    bytes: Uint8Array,
    args: Record<string, unknown> = {},
  ): Promise<T> {
    try {
      return (await this.ipc.invoke(key, bytes, { args })) as T;
    } catch (reason) {
      throw toBridgeError(key, reason);
    }
  }

  async callForBytes(key: string, args: Record<string, unknown> = {}): Promise<Uint8Array> {
    return answerBytes(key, await this.call(key, args));
  }
}
