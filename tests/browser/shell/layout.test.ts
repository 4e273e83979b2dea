// Design tokens and the geometry of the two screens at the window widths that matter.
import type { Page } from "playwright-core";
import { expect, it, vi } from "vitest";
import { openShell, screenshot, shellInChromium } from "./support";

// A real browser on a shared machine: slow, but not stuck.
vi.setConfig({ testTimeout: 90_000 });

const shell = shellInChromium();

/** A token's value as the page resolves it: colours as rgb(), the rest as written. */
const token = (page: Page, name: string) =>
  page.evaluate((n) => {
    const raw = getComputedStyle(document.documentElement).getPropertyValue(n).trim();
    if (!raw.startsWith("#")) return raw;
    const probe = document.createElement("i");
    probe.style.color = `var(${n})`;
    document.body.append(probe);
    const rgb = getComputedStyle(probe).color;
    probe.remove();
    return rgb;
  }, name);

const hex = (h: string) =>
  `rgb(${parseInt(h.slice(1, 3), 16)}, ${parseInt(h.slice(3, 5), 16)}, ${parseInt(h.slice(5, 7), 16)})`;

const width = (page: Page, selector: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((e) => e.getBoundingClientRect().width);

it("declares the design tokens on the root", async () => {
  const { page } = await openShell(shell);
  const table: Array<[string, string]> = [
    ["--md-sys-color-primary", "#585992"],
    ["--md-sys-color-on-surface-variant", "#47464f"],
    ["--md-sys-color-surface-container-highest", "#e4e1e9"],
    ["--md-sys-color-outline-variant", "#c8c5d0"],
    ["--md-sys-color-error-container", "#ffdad6"],
    ["--vt-color-seleccion", "#1a73e8"],
    ["--vt-color-guia", "#ff00aa"],
    ["--vt-color-transparencia-b", "#eceaf0"],
    ["--md-sys-state-disabled-opacity", "0.38"],
    ["--md-sys-shape-corner-extra-large", "28px"],
    ["--md-sys-shape-corner-full", "9999px"],
    ["--md-sys-elevation-level3-dp", "6px"],
    ["--md-sys-typescale-label-small-tracking", "0.5px"],
    ["--md-sys-motion-duration-medium1", "0.25s"],
    ["--vt-espacio-suelto", "32px"],
    ["--vt-ventana-expanded-canal", "24px"],
    ["--vt-ventana-compact-margen", "16px"],
    ["--vt-objetivo-tactil", "48px"],
  ];
  for (const [name, value] of table) {
    const want = value.startsWith("#") ? hex(value) : value;
    const got = await token(page, name);
    // The minifier may drop the leading zero of a fraction.
    const bare = (v: string) => v.replace(/(?<!\d)0\./g, ".");
    expect([name, bare(got)]).toEqual([name, bare(want)]);
  }
  const body = await page.evaluate(() => {
    const s = getComputedStyle(document.body);
    return {
      margin: s.margin,
      size: s.fontSize,
      line: s.lineHeight,
      family: s.fontFamily,
      bg: s.backgroundColor,
    };
  });
  expect(body).toEqual({
    margin: "0px",
    size: "14px",
    line: "20px",
    family: 'Inter, Twemoji, -apple-system, BlinkMacSystemFont, "Segoe UI", system-ui, sans-serif',
    bg: "rgb(252, 248, 255)",
  });
  // The four faces and the emoji face are declared once, from the built files; only the four
  // are preloaded.
  const faces = await page.evaluate(() =>
    [...document.fonts].map((f) => `${f.family} ${f.weight}`),
  );
  expect(faces).toEqual(["Inter 400", "Inter 500", "Inter 700", "Inter 800", "Twemoji normal"]);
  expect(await page.locator('style[data-vantile="fuentes"]').count()).toBe(1);
  expect(await page.locator('link[rel="preload"][as="font"]').count()).toBe(4);
  await page.close();
});

it.each([
  [1280, 3, 24],
  [961, 3, 24],
  [960, 1, 24],
  [500, 1, 20],
])("lays the welcome screen out at %i wide", async (w, columns, margin) => {
  const { page } = await openShell(shell, {}, { width: w, height: 800 });
  const card = await page.locator(".empezar").evaluate((e) => {
    const s = getComputedStyle(e);
    const sep = e.querySelector(".o")!;
    return { columns: s.gridTemplateColumns.split(" ").length, sep: getComputedStyle(sep).display };
  });
  expect(card).toEqual({ columns, sep: columns === 3 ? "flex" : "none" });
  const pad = await page
    .locator(".hoja > .bienvenida")
    .evaluate((e) => getComputedStyle(e).paddingLeft);
  expect(pad).toBe(`${margin}px`);
  if (w === 960) await screenshot(page, "welcome-960");
  await page.close();
});

it.each([
  [1280, 560, 24],
  [961, 241, 24],
  [960, 240, 24],
  [900, 180, 24],
])("gives the editor's columns their widths at %i wide", async (w, middle, margin) => {
  const { page } = await openShell(shell, {}, { width: w, height: 800 });
  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  await page.locator(".workspace .boards").waitFor();
  expect(await width(page, ".sidebar")).toBe(304);
  expect(await width(page, ".panel-derecho")).toBe(320);
  expect(await width(page, ".boards")).toBe(middle);
  const frame = await page.locator(".workspace").evaluate((e) => {
    const s = getComputedStyle(e);
    return [s.paddingLeft, s.paddingRight, s.columnGap];
  });
  expect(frame).toEqual([`${margin}px`, `${margin}px`, "24px"]);
  // The canvas keeps to the middle column and to 62 % of the window's height.
  const canvas = await page.locator(".lienzo canvas").evaluate((c) => c.getBoundingClientRect());
  expect(canvas.width).toBeLessThanOrEqual(middle);
  expect(canvas.height).toBeLessThanOrEqual(800 * 0.62 + 0.5);
  const bar = await page.locator(".titlebar").evaluate((e) => e.getBoundingClientRect().height);
  expect(bar).toBeGreaterThanOrEqual(64);
  if (w === 1280) await screenshot(page, "editor");
  if (w === 900) await screenshot(page, "editor-900");
  await page.close();
});

it("sizes dialogs, lists and the name field by the stylesheet", async () => {
  const { page } = await openShell(shell, {}, { width: 500, height: 700 });
  await page.getByRole("button", { name: "Abrir…" }).click();
  const dialog = page.getByRole("dialog", { name: "Abrir un proyecto" });
  await dialog.waitFor();
  // 38rem asked for, the window less 32 given.
  // Its layout width: the opening animation scales the drawing for a moment.
  expect(await page.locator("dialog.dialogo").evaluate((d) => (d as HTMLElement).offsetWidth)).toBe(
    468,
  );
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  await page.setViewportSize({ width: 1280, height: 700 });
  expect(
    await page.evaluate(() => {
      const ul = document.createElement("ul");
      document.querySelector(".recientes")!.append(ul);
      const max = getComputedStyle(ul).maxHeight;
      ul.remove();
      return max;
    }),
  ).toBe("224px");
  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  const field = page.getByRole("textbox", { name: "Nombre del proyecto" });
  const before = await field.evaluate((e) => e.getBoundingClientRect().width);
  await field.focus();
  const focused = await field.evaluate((e) => e.getBoundingClientRect().width);
  await page.locator(".titlebar .marca, .titlebar .volver").first().focus();
  const after = await field.evaluate((e) => e.getBoundingClientRect().width);
  expect(focused / before).toBeCloseTo(24 / 18, 1);
  expect(after).toBe(before);
  await page.close();
});

it("keeps the sync badge to its icon at 1024 wide and below", async () => {
  for (const [w, shown] of [
    [1025, true],
    [1024, false],
  ] as const) {
    const { page } = await openShell(shell, {}, { width: w, height: 800 });
    await page.getByRole("button", { name: "Empezar en blanco" }).click();
    const text = page.locator(".titlebar .estado-drive .texto");
    await text.waitFor({ state: "attached" });
    const width = await text.evaluate((e) => e.getBoundingClientRect().width);
    expect([w, width > 0]).toEqual([w, shown]);
    await page.close();
  }
});

it("cuts every animation short when the system asks for reduced motion", async () => {
  const { page } = await openShell(shell);
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.getByRole("button", { name: "Créditos y licencias" }).click();
  const dialog = page.locator("dialog.dialogo");
  await dialog.waitFor();
  const timing = await dialog.evaluate((d) => {
    const s = getComputedStyle(d);
    return [s.animationName, parseFloat(s.animationDuration)];
  });
  expect(timing[0]).toBe("dialogo-entra");
  expect(timing[1]).toBeLessThan(0.001);
  const button = await page
    .locator(".md-button")
    .first()
    .evaluate((b) => getComputedStyle(b).transitionProperty);
  expect(button).toBe("none");
  await page.close();
});

it("draws segmented tabs as square cells, the save choices at one height and the keys' double spaces", async () => {
  const { page } = await openShell(shell);
  // The shortcut keys keep both spaces of "⌘+  ⌘−": wider than the same keys with one.
  await page.keyboard.press("?");
  const sheet = page.getByRole("dialog", { name: "Atajos" });
  await sheet.waitFor();
  const [two, one] = await sheet.evaluate((d) => {
    const kbd = [...d.querySelectorAll(".atajos kbd")].find((k) => k.textContent === "[  ]")!;
    const probe = kbd.cloneNode() as HTMLElement;
    probe.textContent = "[ ]";
    kbd.after(probe);
    const widths = [kbd.getBoundingClientRect().width, probe.getBoundingClientRect().width];
    probe.remove();
    return widths;
  });
  expect(two).toBeGreaterThan(one + 3);
  await page.keyboard.press("Escape");
  await sheet.waitFor({ state: "detached" });

  // The chosen tab fills its cell to the corner, where a rounded one would leave a gap.
  await page.getByRole("button", { name: "Abrir…" }).click();
  const open = page.getByRole("dialog", { name: "Abrir un proyecto" });
  await open.waitFor();
  await page.waitForTimeout(300); // the opening animation scales the dialog
  const corner = await open.evaluate((d) => {
    const tab = d.querySelector(".md-segmented > .selected")!;
    const box = tab.getBoundingClientRect();
    return d.ownerDocument.elementFromPoint(box.right - 2, box.top + 3) === tab;
  });
  expect(corner).toBe(true);
  await page.keyboard.press("Escape");
  await open.waitFor({ state: "detached" });

  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  const field = page.getByRole("textbox", { name: "Nombre del proyecto" });
  await field.fill("Alturas");
  await field.press("Enter");
  const save = page.locator(".boton-partido .principal");
  await expect.poll(() => save.isDisabled()).toBe(false);
  await save.click();
  const where = page.getByRole("dialog", { name: "¿Dónde guardo este proyecto?" });
  await where.waitFor();
  const heights = await where
    .locator(".opcion")
    .evaluateAll((els) => els.map((e) => (e as HTMLElement).offsetHeight));
  expect(heights).toHaveLength(2);
  expect(heights[0]).toBe(heights[1]);
  await page.close();
});
