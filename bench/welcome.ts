// The welcome screen with 50 projects, in Debian's Chromium over the fake host: the time from
// navigation to the first frame that shows the recent list filled and badged (50 projects in
// the workspace), against a reference page built from the same files that only paints its
// stylesheet. Prints the ratio (goal: at most 1.5).
import type { BrowserContext } from "playwright-core";
import { launch, serveShell } from "../tests/browser/shell/support";

const RUNS = Number(process.env.RUNS ?? 5);

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function once(context: BrowserContext, url: string, setup: object): Promise<number> {
  const page = await context.newPage();
  await page.addInitScript((s) => {
    window.__VANTILE_TEST__ = s;
  }, setup);
  await page.goto(url);
  // A plain call, not waitForFunction: that one first installs Playwright's own script in the
  // page, about 20 ms of the page's thread in the middle of the start-up it measures. As text:
  // the runner's transform would name the functions with a helper the page lacks.
  await page.evaluate(`new Promise((resolve, reject) => {
    const until = performance.now() + 60000;
    const poll = () => {
      if (window.__ready !== undefined) resolve();
      else if (performance.now() > until) reject(new Error("the page never got ready"));
      else setTimeout(poll, 100);
    };
    poll();
  })`);
  // Both from the page's navigation; filling the fake disk is not start-up and is left out.
  const ms = await page.evaluate(
    () => window.__ready! - ((window.__started ?? 0) - (window.__seedStart ?? 0)),
  );
  await page.close();
  return ms;
}

const shell = await serveShell();
const browser = await launch();
try {
  const measure = async (setup: object) => {
    await once(browser.context, shell.url, setup);
    const times: number[] = [];
    for (let i = 0; i < RUNS; i++) times.push(await once(browser.context, shell.url, setup));
    return median(times);
  };
  const welcome = await measure({ bulk: 50 });
  const reference = await measure({ reference: true });
  console.log(
    `welcome screen with 50 projects: ${welcome.toFixed(0)} ms vs reference page ` +
      `${reference.toFixed(0)} ms, ratio ${(welcome / reference).toFixed(2)} (goal at most 1.5)`,
  );
} finally {
  await browser.close();
  await shell.close();
}
