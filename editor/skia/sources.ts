import type * as NodeFs from "node:fs/promises";
import type * as NodeUrl from "node:url";
import { decodeDataUrl, isDataUrl } from "./dataUrl";

// Written as `new URL(relative, import.meta.url)` so the bundler emits each file as a hashed asset
// of the build, while Node resolves the same text to the file in the repository.
export const SKIA_WASM_URL = new URL(
  "../../node_modules/canvaskit-wasm/bin/full/canvaskit.wasm",
  import.meta.url,
).href;
export const INTER_REGULAR_URL = new URL("../../assets/fonts/Inter-Regular.ttf", import.meta.url)
  .href;
export const INTER_MEDIUM_URL = new URL("../../assets/fonts/Inter-Medium.ttf", import.meta.url)
  .href;
export const INTER_BOLD_URL = new URL("../../assets/fonts/Inter-Bold.ttf", import.meta.url).href;
export const INTER_EXTRABOLD_URL = new URL(
  "../../assets/fonts/Inter-ExtraBold.ttf",
  import.meta.url,
).href;

export const EMOJI_FACE_URL = new URL("../../assets/fonts/Twemoji.ttf", import.meta.url).href;

/** Font weight to the address of its face file. */
export const FACE_URLS: Readonly<Record<number, string>> = Object.freeze({
  400: INTER_REGULAR_URL,
  500: INTER_MEDIUM_URL,
  700: INTER_BOLD_URL,
  800: INTER_EXTRABOLD_URL,
});

/** Reads the bytes at an address that is not a `data:` address. */
export type FetchBytes = (url: string) => Promise<ArrayBuffer>;

/** Where the graphics runtime finds its files; injectable for tests, Node and other builds. */
export interface SkiaSources {
  /** The full build of canvaskit.wasm. */
  wasmUrl: string;
  /** Font weight to its face file. */
  faceUrls: Readonly<Record<number, string>>;
  /** The colour emoji face, tried after Inter. */
  emojiUrl: string;
  fetchBytes: FetchBytes;
}

// The repository root: in Node, root-relative addresses of bundled files ("/assets/…", as the
// bundler's dev resolution gives them) name files under it.
// (Through a variable, so the bundler does not take the folder for an asset of the build.)
const moduleUrl = import.meta.url;
const PROJECT_ROOT = new URL("../../", moduleUrl);

/** A buffer holding exactly the bytes of the view, which may be a window on a larger one. */
function ownBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

function runsInNode(): boolean {
  return typeof process !== "undefined" && typeof process.versions?.node === "string";
}

/**
 * `fetch` for web addresses. In Node (tests, benchmarks) `file:` addresses and root-relative
 * paths are read from the file system instead.
 */
export const defaultFetchBytes: FetchBytes = async (url) => {
  if (runsInNode() && url.startsWith("/") && PROJECT_ROOT.protocol === "file:") {
    url = new URL(url.slice(1), PROJECT_ROOT).href;
  }
  if (url.startsWith("file:")) {
    // Kept out of the bundle: only Node ever reaches a file address.
    const fsName = "node:fs/promises";
    const urlName = "node:url";
    const fs = (await import(/* @vite-ignore */ fsName)) as typeof NodeFs;
    const { fileURLToPath } = (await import(/* @vite-ignore */ urlName)) as typeof NodeUrl;
    return ownBuffer(await fs.readFile(fileURLToPath(url)));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`No se pudo leer ${url}: estado ${response.status}`);
  return response.arrayBuffer();
};

export const DEFAULT_SKIA_SOURCES: SkiaSources = Object.freeze({
  wasmUrl: SKIA_WASM_URL,
  faceUrls: FACE_URLS,
  emojiUrl: EMOJI_FACE_URL,
  fetchBytes: defaultFetchBytes,
});

/** The bytes at an address: `data:` addresses are decoded from their text, never fetched. */
export async function readResource(url: string, fetchBytes: FetchBytes): Promise<ArrayBuffer> {
  if (isDataUrl(url)) return ownBuffer(decodeDataUrl(url));
  return fetchBytes(url);
}
