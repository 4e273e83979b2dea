// In Debian's Chromium: the export dialog paints the reference card's loop, the GIF is encoded in
// its worker while the page keeps answering, and Chromium's own decoder plays the file back.
import type { Page } from "playwright-core";
import { pageInChromium } from "../../../tests/browser/chromium";

const site = pageInChromium(
  { root: new URL("./page/", import.meta.url) },
  { viewport: { width: 1000, height: 900 } },
);

async function openDialog(): Promise<Page> {
  const page = await site.context.newPage();
  const problems: string[] = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(site.url);
  await page
    .getByRole("button", { name: "Elegir carpeta y exportar" })
    .waitFor({ timeout: 60_000 });
  expect(problems).toEqual([]);
  return page;
}

it("encodes the GIF in its worker while the page keeps answering, and Chromium plays it", async () => {
  const page = await openDialog();
  await page.getByLabel("Formato y medida").selectOption("ig-feed");
  await page.getByLabel("Archivo").selectOption("gif");
  await page.getByRole("button", { name: "20 fps" }).click();
  await page.getByLabel("Lado mayor en píxeles (opcional)").fill("540");
  await expect
    .poll(() => page.locator("p.muted").first().textContent())
    .toBe("432 × 540 · 40 fotogramas a 20 fps · 35,6 MB sin comprimir");
  await page.evaluate(() => window.answerFolder());
  const button = page.getByRole("button", { name: "Elegir carpeta y exportar" });
  await button.click();
  await page.getByText(/^Pintando \d+ de 40 fotogramas…$/).waitFor();
  expect(await button.isDisabled()).toBe(true);
  await page.getByText("Codificando el GIF…").waitFor({ timeout: 60_000 });
  const success = page.locator(".md-banner.success");
  await success.waitFor({ timeout: 120_000 });
  expect(await button.isDisabled()).toBe(false);
  const path = await success.locator("code").getAttribute("title");
  expect(path).toBe("/home/ana/Exportar/Disco 432x540.gif");
  expect(await success.textContent()).toMatch(
    /^Guardado · [\d.,]+ (KB|MB)Exportar\/Disco 432x540\.gif$/,
  );

  // While the worker encoded, the page's timer kept ticking.
  const { ticks, reports } = await page.evaluate(() => ({
    ticks: window.ticks,
    reports: window.reports,
  }));
  const from = reports.find((r) => r.kind === "codificando")!.at;
  const during = ticks.filter((t) => t.at > from + 20);
  const duration = during.at(-1)!.at - from;
  expect(duration).toBeGreaterThan(300);
  expect(Math.max(...during.map((t) => t.gap))).toBeLessThan(duration / 3);
  // Painting yields after each frame, so the timer ran between frames too.
  const painting = ticks.filter((t) => t.at < from && t.at > reports[0].at);
  expect(painting.length).toBeGreaterThan(10);

  const played = await page.evaluate(
    (p) =>
      window.playBack(p, [
        { index: 0, timeMs: 0 },
        { index: 25, timeMs: 1250 },
      ]),
    path!,
  );
  expect(played.frameCount).toBe(40);
  expect(played.repetitionCount).toBe(Infinity);
  for (const score of played.psnr) expect(score).toBeGreaterThan(28);
  await page.close();
}, 400_000);

it("writes a still as it is asked, and shows nothing when the folder dialog is cancelled", async () => {
  const page = await openDialog();
  await page.getByLabel("Formato y medida").selectOption("story");
  expect(await page.getByText("Se exporta readaptando el formato principal.").count()).toBe(1);
  await page.getByLabel("Archivo").selectOption("jpeg");
  await page.getByLabel("Lado mayor en píxeles (opcional)").fill("6a4x0");
  expect(await page.getByLabel("Lado mayor en píxeles (opcional)").inputValue()).toBe("640");
  const button = page.getByRole("button", { name: "Elegir carpeta y exportar" });
  await page.evaluate(() => window.answerFolder());
  await button.click();
  const success = page.locator(".md-banner.success");
  await success.waitFor();
  expect(await success.locator("code").textContent()).toBe("Exportar/Disco 360x640.jpg");
  // No folder this time: the earlier result goes and nothing else shows.
  await button.click();
  await expect.poll(() => success.count()).toBe(0);
  expect(await page.locator(".md-banner.error").count()).toBe(0);
  // The same export again: the first file stays and the new one says which name it took.
  await page.evaluate(() => window.answerFolder());
  await button.click();
  await success.waitFor();
  expect(await success.locator("code").textContent()).toBe("Exportar/Disco 360x640 (2).jpg");
  expect(await success.textContent()).toContain(
    "Ya había un archivo «Disco 360x640.jpg» en la carpeta: no se ha tocado y este se guardó como «Disco 360x640 (2).jpg».",
  );
  await page.getByText("Exportado", { exact: true }).first().waitFor();
  await page.close();
}, 120_000);
