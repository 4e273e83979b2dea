// What the in-memory bridge's services share: argument reading with the host's messages, and
// the part of the bridge each service needs.
import type { FileBackend } from "./fileBackend";

export type Args = Record<string, unknown>;
export type Handler = (
  args: Args,
  bytes: Uint8Array | null,
  key: string,
) => Promise<unknown> | unknown;
export type Handlers = Record<string, Handler>;

export interface RecordedCall {
  key: string;
  args: Record<string, unknown>;
  bytes: Uint8Array | null;
}

/** The bridge as its services see it. */
export interface FakeHost {
  readonly files: FileBackend;
  readonly appData: string;
  /** A new request, store, listener or body identifier. */
  newId(): number;
  /** Adds one exact path to the file-system scope. */
  grant(path: string): void;
  /** A path the file-system service may touch, resolved; refusals as the host words them. */
  resolve(path: unknown, baseDir: unknown): string;
  /** The message of a fault set for this call, or null. */
  takeFault(call: RecordedCall): string | null;
  /** Runs a call on the file backend, with its failures as the host's messages. */
  backend<T>(work: () => Promise<T>): Promise<T>;
  /** Runs a registered page callback. */
  __dispatch(id: number, message: unknown): void;
}

export const encoder = new TextEncoder();

export function normalise(path: string): string {
  return (
    "/" +
    path
      .split("/")
      .filter((p) => p !== "" && p !== ".")
      .join("/")
  );
}

export function hasExtension(path: string, list: readonly string[]): boolean {
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  const dot = name.lastIndexOf(".");
  if (dot <= 0) return false;
  return list.includes(name.slice(dot + 1).replace(/[A-Z]/g, (c) => c.toLowerCase()));
}

export function toBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.slice().buffer as ArrayBuffer;
}

export function invalid(detail: string): string {
  return `argumentos no válidos: ${detail}`;
}

export function stringArg(args: Args, name: string, command: string): string {
  const value = args[name];
  if (typeof value !== "string") throw invalid(`${command} necesita ${name} (texto)`);
  return value;
}

export function numberArg(args: Args, name: string, command: string): number {
  const value = args[name];
  if (typeof value !== "number") throw invalid(`${command} necesita ${name} (número)`);
  return value;
}

export function optionsOf(args: Args): Args {
  const o = args.options;
  return typeof o === "object" && o !== null && !Array.isArray(o) ? (o as Args) : {};
}
