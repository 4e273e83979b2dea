// Test pages in Debian's Chromium: each page is built as the program is built, into a fresh
// folder, served on 127.0.0.1 and opened in a browser with a profile of its own.
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { BrowserContext } from "playwright-core";
import { chromium } from "playwright-core";
import type { BuildOptions } from "vite";
import { build, preview } from "vite";

const pathOf = (p: string | URL) => (typeof p === "string" ? p : fileURLToPath(p));

interface Closable {
  close(): Promise<void>;
}

/** Starts something in a fresh folder, which goes when it closes or fails to start. */
async function inFreshFolder<T extends Closable>(
  prefix: string,
  start: (dir: string) => Promise<T>,
): Promise<T> {
  const dir = await mkdtemp(join(tmpdir(), prefix));
  const remove = () => rm(dir, { recursive: true, force: true });
  try {
    const started = await start(dir);
    return {
      ...started,
      async close() {
        await started.close();
        await remove();
      },
    };
  } catch (error) {
    await remove();
    throw error;
  }
}

/** The production content policy, read from the host's compiled configuration. */
export async function productionPolicy(): Promise<string> {
  const source = await readFile(new URL("../../manifest/config.cpp", import.meta.url), "utf8");
  const block = /kProductionPolicy\s*=\s*((?:\s*"[^"]*")+)\s*;/.exec(source);
  if (!block) throw new Error("no production policy in manifest/config.cpp");
  return [...block[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join("");
}

export interface PageOptions {
  /** The folder with the page's index.html. */
  root: string | URL;
  /** Where the files served as they are come from; the page's own public/ when left out. */
  publicDir?: string | URL;
  /** Build settings beyond the program's own target. */
  build?: Omit<BuildOptions, "outDir" | "emptyOutDir">;
  /** Answers carry the program's own content policy. */
  policy?: "production";
}

export interface ServedPage extends Closable {
  url: string;
}

/** Builds the page into a fresh folder and serves it on 127.0.0.1. */
export function servePage(options: PageOptions): Promise<ServedPage> {
  return inFreshFolder("vantile-page-", async (outDir) => {
    const policy = options.policy && (await productionPolicy());
    const config = {
      configFile: false as const,
      root: pathOf(options.root),
      ...(options.publicDir !== undefined && { publicDir: pathOf(options.publicDir) }),
      logLevel: "error" as const,
      plugins: [react()],
      build: { target: "es2022", ...options.build, outDir, emptyOutDir: true },
    };
    await build(config);
    const server = await preview({
      ...config,
      preview: {
        host: "127.0.0.1",
        port: 0,
        ...(policy && { headers: { "Content-Security-Policy": policy } }),
      },
    });
    return { url: server.resolvedUrls!.local[0]!, close: () => server.close() };
  });
}

export interface ChromiumOptions {
  viewport?: { width: number; height: number };
  locale?: string;
  timezoneId?: string;
}

export interface Chromium extends Closable {
  context: BrowserContext;
}

/** Debian's Chromium, headless, on a fresh profile that goes with it. */
export function launchChromium(options: ChromiumOptions = {}): Promise<Chromium> {
  return inFreshFolder("vantile-chromium-", async (profile) => {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: "/usr/bin/chromium",
      headless: true,
      viewport: options.viewport ?? { width: 1280, height: 800 },
      deviceScaleFactor: 1,
      ...(options.locale !== undefined && { locale: options.locale }),
      ...(options.timezoneId !== undefined && { timezoneId: options.timezoneId }),
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    });
    return { context, close: () => context.close() };
  });
}

export interface PageInChromium {
  readonly url: string;
  readonly context: BrowserContext;
}

/**
 * Serves the page and starts Chromium before the file's tests, and ends both after them (with
 * vitest's hooks; scripts use the two steps above). The answer is read inside tests and later
 * hooks, once both are up.
 */
export function pageInChromium(
  page: PageOptions,
  browser: ChromiumOptions = {},
  timeout = 120_000,
): PageInChromium {
  let served: ServedPage | undefined;
  let launched: Chromium | undefined;
  beforeAll(async () => {
    served = await servePage(page);
    launched = await launchChromium(browser);
  }, timeout);
  afterAll(async () => {
    await launched?.close();
    await served?.close();
  });
  const up = () => {
    if (!served || !launched) throw new Error("the page is not served in Chromium yet");
    return { served, launched };
  };
  return {
    get url() {
      return up().served.url;
    },
    get context() {
      return up().launched.context;
    },
  };
}
