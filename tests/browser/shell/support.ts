// Builds the shell's test page as the program is built, serves it with the program's content
// policy and drives it in Debian's Chromium.
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { BrowserContext, Page } from "playwright-core";
import { chromium } from "playwright-core";
import type { PreviewServer } from "vite";
import { build, preview } from "vite";
import type { HarnessSetup } from "./page/harness";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));
const PAGE = here("./page/");
export const SCREENSHOTS = here("../../../build/screenshots/");

/** The production content policy, read from the host's compiled configuration. */
export async function productionPolicy(): Promise<string> {
  const source = await readFile(here("../../../manifest/config.cpp"), "utf8");
  const block = /kProductionPolicy\s*=\s*((?:\s*"[^"]*")+)\s*;/.exec(source);
  if (!block) throw new Error("no production policy in manifest/config.cpp");
  return [...block[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join("");
}

export interface ShellPage {
  server: PreviewServer;
  url: string;
  close(): Promise<void>;
}

/** Builds the page into a fresh folder and serves it on 127.0.0.1. */
export async function serveShell(): Promise<ShellPage> {
  const outDir = await mkdtemp(join(tmpdir(), "vantile-shell-"));
  const policy = await productionPolicy();
  const config = {
    configFile: false as const,
    root: PAGE,
    base: "/",
    publicDir: here("../../../manifest/public"),
    logLevel: "error" as const,
    plugins: [react()],
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      assetsInlineLimit: 0,
      modulePreload: { polyfill: false },
    },
  };
  await build(config);
  const server = await preview({
    ...config,
    preview: { host: "127.0.0.1", port: 0, headers: { "Content-Security-Policy": policy } },
  });
  return {
    server,
    url: server.resolvedUrls!.local[0],
    async close() {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

export interface Browser {
  context: BrowserContext;
  close(): Promise<void>;
}

export async function launch(): Promise<Browser> {
  const profile = await mkdtemp(join(tmpdir(), "vantile-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 800 },
    deviceScaleFactor: 1,
    locale: "es-ES",
    timezoneId: "Europe/Madrid",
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
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** A new page showing the program over a fake host filled as `setup` says. */
export async function openShell(
  browser: Browser,
  shell: ShellPage,
  setup: HarnessSetup = {},
  size = { width: 1280, height: 800 },
): Promise<{ page: Page; problems: string[] }> {
  const page = await browser.context.newPage();
  await page.setViewportSize(size);
  const problems: string[] = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(m.text());
  });
  await page.addInitScript((s) => {
    window.__VANTILE_TEST__ = s;
  }, setup);
  await page.goto(shell.url);
  await page.locator(".titlebar").waitFor();
  return { page, problems };
}

export async function screenshot(page: Page, name: string): Promise<void> {
  await mkdir(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), animations: "disabled" });
}
