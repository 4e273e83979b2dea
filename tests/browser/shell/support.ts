// The shell's test page, built as the program is built and served with the program's content
// policy, driven in Debian's Chromium.
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import {
  launchChromium,
  pageInChromium,
  servePage,
  type ChromiumOptions,
  type PageInChromium,
  type PageOptions,
} from "../chromium";
import type { HarnessSetup } from "./page/harness";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));
export const SCREENSHOTS = here("../../../build/screenshots/");

const PAGE: PageOptions = {
  root: here("./page/"),
  publicDir: here("../../../manifest/public"),
  build: { assetsInlineLimit: 0, modulePreload: { polyfill: false } },
  policy: "production",
};
// The user the program is written for: Spanish, in Madrid's time.
const BROWSER: ChromiumOptions = {
  viewport: { width: 1280, height: 800 },
  locale: "es-ES",
  timezoneId: "Europe/Madrid",
};

export const serveShell = () => servePage(PAGE);
export const launch = () => launchChromium(BROWSER);

/** The page served and Chromium started for the file's tests. */
export const shellInChromium = (): PageInChromium => pageInChromium(PAGE, BROWSER);

/** A new page showing the program over a fake host filled as `setup` says. */
export async function openShell(
  shell: PageInChromium,
  setup: HarnessSetup = {},
  size = { width: 1280, height: 800 },
  before?: () => void,
): Promise<{ page: Page; problems: string[] }> {
  const page = await shell.context.newPage();
  if (before) await page.addInitScript(before);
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

/** From now on every host call of the page waits `ms` before it is answered. */
export async function slowHost(page: Page, ms: number): Promise<void> {
  await page.evaluate((delay) => {
    const fake = window.__fake;
    const invoke = fake.invoke.bind(fake);
    fake.invoke = async (...args: Parameters<typeof invoke>) => {
      await new Promise((resolve) => setTimeout(resolve, delay));
      return invoke(...args);
    };
  }, ms);
}
