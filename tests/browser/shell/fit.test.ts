// The editor fits its window: the canvas and the timeline in view without scrolling, fields
// that show their values, the preset chooser's cells apart, and focus rings only for the keys.
import type { Page } from "playwright-core";
import { expect, it, vi } from "vitest";
import { openShell, screenshot, shellInChromium } from "./support";

// A real browser on a shared machine: slow, but not stuck.
vi.setConfig({ testTimeout: 90_000 });

const shell = shellInChromium();

const CARD = {
  projects: [{ name: "Tarjeta", card: true, recent: { kind: "workspace" as const } }],
};

/** The seeded card open in the editor at this window size. */
async function openCard(size: { width: number; height: number }): Promise<Page> {
  const { page } = await openShell(shell, CARD, size);
  await page.locator(".recientes li button").first().click();
  await page.locator(".workspace .boards .cabezal").waitFor();
  return page;
}

/** Leaves no banner (the Drive one hidden), the Drive banner, or it and an error banner. */
async function banners(page: Page, count: number): Promise<void> {
  if (count === 0) {
    await page.addStyleTag({ content: ".app > header > .md-banner { display: none }" });
  }
  if (count === 2) {
    await page.evaluate(() => {
      window.__fake.pendingOpen = "/home/ana/falta.vantile";
      window.__fake.emitHostEvent("project-open-requested", null);
    });
    await page.locator(".app > header > .md-banner.error").waitFor();
  }
  const shown = await page.locator(".app > header > .md-banner:visible").count();
  expect(shown).toBe(count);
}

it.each([
  [1280, 800],
  [961, 720],
  [900, 600],
])("shows the whole canvas and the timeline at %i × %i with 0, 1 and 2 banners", async (w, h) => {
  for (const count of [0, 1, 2]) {
    const page = await openCard({ width: w, height: h });
    await banners(page, count);
    // The canvas's row follows the header's new height.
    await page.waitForTimeout(200);
    const geo = await page.evaluate(() => {
      const box = (s: string) => document.querySelector(s)!.getBoundingClientRect();
      const columns = [".sidebar", ".boards", ".panel-derecho", ".boards > .artboard"].map((s) => {
        const e = document.querySelector(s)!;
        return [s, e.scrollHeight <= e.clientHeight, e.scrollWidth <= e.clientWidth];
      });
      return {
        canvas: box(".lienzo canvas").toJSON() as DOMRect,
        formats: box(".formatos").toJSON() as DOMRect,
        timeline: box(".cabezal").toJSON() as DOMRect,
        columns: columns.filter(([s]) => s !== ".sidebar"),
        page: document.scrollingElement!.scrollHeight,
      };
    });
    const where = `${w} × ${h}, ${count} banners`;
    expect(geo.page, where).toBe(h);
    expect(geo.columns, where).toEqual([
      [".boards", true, true],
      [".panel-derecho", true, true],
      [".boards > .artboard", true, true],
    ]);
    // Between the formats bar and the timeline, inside the window, and not squeezed to nothing
    // (under two banners at 900 × 600 the row leaves about 30 px).
    expect(geo.canvas.top, where).toBeGreaterThanOrEqual(geo.formats.bottom);
    expect(geo.canvas.bottom, where).toBeLessThanOrEqual(geo.timeline.top);
    expect(geo.canvas.height, where).toBeGreaterThan(24);
    expect(geo.canvas.right, where).toBeLessThanOrEqual(w);
    expect(geo.timeline.bottom, where).toBeLessThanOrEqual(h);
    if (count === 2) await screenshot(page, `editor-${w}x${h}-banners`);
    await page.close();
  }
});

it("keeps the canvas and its caption in the window when nothing is animated", async () => {
  const { page } = await openShell(shell, {}, { width: 1280, height: 800 });
  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  await page.locator(".workspace .boards canvas").waitFor();
  const caption = await page
    .locator(".boards > .artboard > figcaption")
    .evaluate((e) => e.getBoundingClientRect().bottom);
  const [fits, bottom] = await page
    .locator(".boards")
    .evaluate((e) => [e.scrollHeight <= e.clientHeight, e.getBoundingClientRect().bottom] as const);
  expect(fits).toBe(true);
  expect(caption).toBeLessThanOrEqual(bottom);
  expect(bottom).toBeLessThanOrEqual(800);
  await page.close();
});

it("lets a zoomed canvas scroll between the formats bar and the timeline", async () => {
  const page = await openCard({ width: 1280, height: 800 });
  const before = await page.locator(".lienzo canvas").evaluate((c) => c.clientHeight);
  for (let i = 0; i < 4; i++) await page.keyboard.press("Control+=");
  await expect
    .poll(() => page.locator(".lienzo canvas").evaluate((c) => c.clientHeight))
    .toBeGreaterThan(before * 1.5);
  const row = await page
    .locator(".boards > .artboard")
    .evaluate((e) => e.scrollHeight > e.clientHeight);
  const timeline = await page.locator(".cabezal").evaluate((e) => e.getBoundingClientRect().bottom);
  expect(row).toBe(true);
  expect(timeline).toBeLessThanOrEqual(800);
  await page.close();
});

it("fits the welcome sheet without projects and the shortcuts sheet in a window 800 high", async () => {
  const { page } = await openShell(shell, {}, { width: 1280, height: 800 });
  const foot = await page.locator(".bienvenida .pie").evaluate((e) => e.getBoundingClientRect());
  expect(foot.bottom).toBeLessThanOrEqual(800);
  const sheet = await page.locator(".hoja").evaluate((e) => e.scrollHeight <= e.clientHeight);
  expect(sheet).toBe(true);
  await page.keyboard.press("?");
  const dialog = page.locator("dialog.dialogo");
  await dialog.waitFor();
  await page.waitForTimeout(300); // the opening animation scales the dialog
  const fits = await dialog.evaluate((d) => [
    d.scrollHeight <= d.clientHeight,
    d.getBoundingClientRect().bottom <= 800,
  ]);
  expect(fits).toEqual([true, true]);
  await page.close();
});

/** Every number field of the inspector shown: its width for text and the width of "00000". */
const numberFields = (page: Page) =>
  page.locator(".panel-derecho").evaluate((panel) =>
    [...panel.querySelectorAll<HTMLInputElement>('input[type="number"]')].map((input) => {
      const s = getComputedStyle(input);
      const probe = document.createElement("span");
      probe.textContent = "00000";
      probe.style.font = s.font;
      probe.style.letterSpacing = s.letterSpacing;
      document.body.append(probe);
      const five = probe.getBoundingClientRect().width;
      probe.remove();
      const room = input.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
      const pair = input.closest(".pareja");
      return {
        label: input.getAttribute("aria-label"),
        fits: room >= five,
        width: input.getBoundingClientRect().width,
        pair: pair ? [...panel.querySelectorAll(".pareja")].indexOf(pair) : -1,
      };
    }),
  );

it.each([
  ["the shape", "Rectángulo"],
  ["the text", "Ya disponible"],
  ["the badges", "Plataformas"],
])("gives every number field of %s inspector room for five characters", async (_n, layer) => {
  const page = await openCard({ width: 1280, height: 800 });
  await page.locator(".capas").getByText(layer, { exact: true }).click();
  await page.locator(".panel-derecho .inspector").waitFor();
  const fields = await numberFields(page);
  expect(fields.length).toBeGreaterThan(0);
  expect(fields.filter((f) => !f.fits)).toEqual([]);
  // Fields in one pair share its row evenly.
  const pairs = new Map<number, number[]>();
  for (const f of fields)
    if (f.pair >= 0) pairs.set(f.pair, [...(pairs.get(f.pair) ?? []), f.width]);
  for (const widths of pairs.values()) {
    if (widths.length > 1) expect(Math.max(...widths) - Math.min(...widths)).toBeLessThan(1);
  }
  await screenshot(page, `inspector-${layer}`);
  await page.close();
});

it("lays the format presets out in cells whose texts never overlap", async () => {
  for (const width of [1280, 900]) {
    const page = await openCard({ width, height: 800 });
    await page.getByRole("button", { name: "Añadir un formato" }).click();
    const chooser = page.locator(".elegir-formato");
    await chooser.waitFor();
    const cells = await chooser.evaluate((grid) => {
      const boxes = [...grid.querySelectorAll("button")].flatMap((b) =>
        [...b.querySelectorAll("strong, em, svg")].map((e) => e.getBoundingClientRect().toJSON()),
      );
      const cell = grid.querySelector("button")!.getBoundingClientRect().width;
      return { boxes: boxes as DOMRect[], cell };
    });
    expect(cells.cell).toBeGreaterThanOrEqual(120);
    const overlaps: string[] = [];
    cells.boxes.forEach((a, i) =>
      cells.boxes.slice(i + 1).forEach((b, k) => {
        const apart =
          a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        if (!apart) overlaps.push(`${i} and ${i + 1 + k}`);
      }),
    );
    expect(overlaps, `${width} wide`).toEqual([]);
    await screenshot(page, `presets-${width}`);
    await page.close();
  }
});

it("draws a dialog's focus ring after Tab, not for the focus it gets when opened with the mouse", async () => {
  const { page } = await openShell(shell);
  await page.getByRole("button", { name: "Créditos y licencias" }).click();
  const dialog = page.getByRole("dialog", { name: "Acerca de Vantile" });
  await dialog.waitFor();
  const ring = () =>
    page.evaluate(() => {
      const e = document.activeElement!;
      return [e.closest("dialog") !== null, getComputedStyle(e).outlineStyle];
    });
  expect(await ring()).toEqual([true, "none"]);
  await page.keyboard.press("Tab");
  expect(await ring()).toEqual([true, "solid"]);
  await page.close();
});
