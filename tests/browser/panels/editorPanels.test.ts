// The panels in Debian's Chromium over the real session controller and the fake bridge.
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Locator, Page } from "playwright-core";
import { pageInChromium } from "../chromium";

// For people to look at; nothing compares them.
const SCREENSHOTS = fileURLToPath(new URL("../../../build/screenshots/", import.meta.url));

const site = pageInChromium({
  root: new URL("./page/", import.meta.url),
  build: { assetsInlineLimit: 0 },
});

/** A page with a new empty project open. */
async function open(query = ""): Promise<{ page: Page; problems: string[] }> {
  const page = await site.context.newPage();
  const problems: string[] = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(site.url + query);
  await page.getByRole("button", { name: "Empezar" }).click();
  await page.getByRole("heading", { name: "Capas" }).waitFor();
  return { page, problems };
}

async function add(page: Page, label: string) {
  await page.getByRole("button", { name: "Añadir elemento" }).click();
  await page.getByRole("menuitem", { name: new RegExp(`^${label}`) }).click();
}

/** The open project's elements as [name, text] in drawing order. */
const elements = (page: Page) =>
  page.evaluate(() =>
    window.__session.project!.elements.map((e) => [e.name, e.type === "text" ? e.text : null]),
  );

const clockText = (page: Page) => page.locator(".reloj").textContent();

const focused = (locator: Locator) => locator.evaluate((el) => el === document.activeElement);

const entriesWithKey = (page: Page, prefix: string) =>
  page.evaluate(
    (p) => window.__session.historyEntries.filter((e) => e.mergeKey?.startsWith(p)).length,
    prefix,
  );

it("lands every key typed fast into a text and its name, each as one history entry", async () => {
  const { page, problems } = await open("?lento");
  await add(page, "Texto");
  const content = page.getByLabel("Contenido del texto");
  // As in the editor, the graphics library is loaded before the user types.
  await page.locator(".galeria .pieza img").waitFor({ timeout: 30_000 });
  await content.click();
  await page.keyboard.press("Control+A");
  const typed = "Nuevo single, ya disponible";
  await page.keyboard.type(typed, { delay: 0 });
  await expect.poll(() => elements(page)).toEqual([["Texto", typed]]);
  await expect.poll(() => content.inputValue()).toBe(typed);
  const name = page.getByLabel("Nombre del elemento");
  await name.click();
  await page.keyboard.press("End");
  await page.keyboard.type(" principal", { delay: 0 });
  await expect.poll(() => elements(page)).toEqual([["Texto principal", typed]]);
  expect(await entriesWithKey(page, "text:")).toBe(1);
  await mkdir(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: join(SCREENSHOTS, "panels-text-inspector.png"), fullPage: true });
  expect(await entriesWithKey(page, "name:")).toBe(1);
  expect(problems).toEqual([]);
  await page.close();
}, 60_000);

it("restores a save point from the change log", async () => {
  const { page } = await open();
  await add(page, "Texto");
  await page.getByLabel("Contenido del texto").waitFor();
  await page.evaluate(() => window.__session.saveVersion("Primera versión"));
  await page.getByLabel("Contenido del texto").fill("Otra cosa");
  await expect.poll(() => elements(page)).toEqual([["Texto", "Otra cosa"]]);
  await page.getByRole("tab", { name: "Registro" }).click();
  await page.getByRole("button", { name: "Primera versión", exact: true }).click();
  await expect.poll(() => elements(page)).toEqual([["Texto", "Texto"]]);

  const labels = () => page.evaluate(() => window.__session.savePoints.map((p) => p.label));
  await page.getByRole("button", { name: "Cambiar el nombre de Primera versión" }).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.type("  Maqueta  ");
  await page.keyboard.press("Escape");
  await page.getByRole("button", { name: "Primera versión", exact: true }).waitFor();
  await page.waitForTimeout(300);
  expect(await labels()).toEqual(["Primera versión"]);
  await page.getByRole("button", { name: "Cambiar el nombre de Primera versión" }).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.type("  Maqueta  ");
  await page.keyboard.press("Enter");
  await expect.poll(labels).toEqual(["Maqueta"]);
  await page.getByRole("button", { name: "Quitar Maqueta del registro" }).click();
  await page.getByRole("button", { name: "Quitar", exact: true }).click();
  await expect.poll(labels).toEqual([]);
  await page.close();
}, 60_000);

it("scrubs, steps and plays the playback clock from the timeline", async () => {
  const { page } = await open();
  await add(page, "Rectángulo");
  expect(await page.locator(".cabezal").count()).toBe(0);
  await page.getByRole("button", { name: "Latido" }).click();
  const scrub = page.getByLabel("Instante del bucle");
  await scrub.waitFor();
  expect(await scrub.getAttribute("max")).toBe("1990");
  await scrub.fill("500");
  await expect.poll(() => clockText(page)).toBe("0,50 s");
  expect(await page.evaluate(() => [window.__clock.timeMs, window.__clock.playing])).toEqual([
    500,
    false,
  ]);
  await page.getByRole("button", { name: "Un paso adelante" }).click();
  await expect.poll(() => clockText(page)).toBe("0,51 s");
  await page.getByRole("button", { name: "Un paso atrás" }).click();
  await page.getByRole("button", { name: "Un paso atrás" }).click();
  await expect.poll(() => clockText(page)).toBe("0,49 s");
  await page.getByRole("button", { name: "Reproducir" }).click();
  await page.getByRole("button", { name: "Pausar" }).waitFor();
  await page.getByRole("group", { name: "Bucle" }).getByRole("button", { name: "3 s" }).click();
  await expect.poll(() => page.evaluate(() => window.__session.project!.loopDurationMs)).toBe(3000);
  await page.close();
}, 60_000);

it("closes the add menu on Escape and on a press outside it", async () => {
  const { page } = await open();
  const menu = page.getByRole("menu");
  const toggle = page.getByRole("button", { name: "Añadir elemento" });
  await toggle.click();
  await menu.waitFor();
  await page.keyboard.press("Escape");
  await menu.waitFor({ state: "detached" });
  await toggle.click();
  await page.mouse.click(640, 500);
  await menu.waitFor({ state: "detached" });
  // A press inside is the entry's own click: it adds, then closes.
  await add(page, "Texto");
  await menu.waitFor({ state: "detached" });
  await expect.poll(() => elements(page)).toEqual([["Texto", "Texto"]]);
  await page.close();
}, 60_000);

it("reorders the layers by dragging a row onto another", async () => {
  const { page } = await open();
  await add(page, "Texto");
  await add(page, "Elipse");
  await expect
    .poll(() => elements(page))
    .toEqual([
      ["Texto", "Texto"],
      ["Elipse", null],
    ]);
  const rows = page.locator(".capa");
  await expect.poll(() => rows.locator(".nombre").allTextContents()).toEqual(["Elipse", "Texto"]);
  await rows.filter({ hasText: "Texto" }).dragTo(rows.filter({ hasText: "Elipse" }));
  await expect
    .poll(() => elements(page))
    .toEqual([
      ["Elipse", null],
      ["Texto", "Texto"],
    ]);
  await expect.poll(() => rows.locator(".nombre").allTextContents()).toEqual(["Texto", "Elipse"]);
  await page.close();
}, 60_000);

it("focuses the text only for a new request, and opens the emote credit outside", async () => {
  const { page } = await open();
  await add(page, "Texto");
  await add(page, "Rectángulo");
  const rows = page.locator(".capa");
  await rows.filter({ hasText: "Texto" }).click();
  const content = page.getByLabel("Contenido del texto");
  await page.evaluate(() => window.__askTextFocus());
  await expect.poll(() => focused(content)).toBe(true);
  expect(
    await content.evaluate((a: HTMLTextAreaElement) => [a.selectionStart, a.selectionEnd]),
  ).toEqual([0, 5]);
  // Another element and back: the request was already served.
  await rows.filter({ hasText: "Rectángulo" }).click();
  await rows.filter({ hasText: "Texto" }).click();
  await content.waitFor();
  expect(await focused(content)).toBe(false);

  const pagesBefore = site.context.pages().length;
  await add(page, "Pegatina");
  const picker = page.getByRole("dialog", { name: "Añadir una pegatina" });
  await picker.getByRole("link", { name: "Ver Twemoji" }).click();
  await expect
    .poll(() =>
      page.evaluate(() => window.__fake.callsTo("plugin:opener|open_url").map((c) => c.args.url)),
    )
    .toEqual(["https://github.com/jdecked/twemoji"]);
  expect(site.context.pages()).toHaveLength(pagesBefore);
  await picker.getByPlaceholder("Buscar: fuego, corona, estreno…").fill("corona");
  await page.keyboard.press("Enter");
  await picker.waitFor({ state: "detached" });
  await expect
    .poll(() => elements(page))
    .toEqual([
      ["Texto", "Texto"],
      ["Rectángulo", null],
      ["Corona", null],
    ]);
  await page.close();
}, 60_000);

it("draws a gallery preview again when the element's content changes", async () => {
  const { page } = await open();
  await add(page, "Texto");
  const picture = page.locator(".galeria .pieza img");
  await picture.waitFor({ timeout: 30_000 });
  const before = await picture.getAttribute("src");
  await page.getByLabel("Contenido del texto").fill("Otro texto");
  await expect.poll(() => picture.getAttribute("src"), { timeout: 30_000 }).not.toBe(before);
  // A click on a piece that is on the canvas adds a copy on top of it and selects the copy.
  await picture.click();
  await expect.poll(() => page.locator(".galeria .copias").textContent()).toBe("2");
  const [first, copy] = await page.evaluate(() => window.__session.project!.elements);
  expect(copy.box).toEqual(first.box);
  expect(await page.evaluate(() => window.__session.selected)).toBe(copy.id);
  await page.close();
}, 60_000);

it("edits the background, a number, the formats and the zoom", async () => {
  const { page, problems } = await open();
  const background = () =>
    page.evaluate(() => window.__session.activeArtboard!.background as unknown);
  const colourText = page.getByLabel("Color (hexadecimal)");
  const before = await background();
  await colourText.fill("#12");
  await page.getByRole("heading", { name: "Fondo" }).click();
  expect(await background()).toEqual(before);
  expect(await colourText.inputValue()).toBe((before as { color: string }).color);
  await colourText.fill("#ff0000");
  await expect.poll(background).toEqual({ type: "solid", color: "#ff0000" });
  await page
    .getByRole("group", { name: "Tipo" })
    .getByRole("button", { name: "Degradado" })
    .click();
  await expect.poll(background).toMatchObject({
    type: "gradient",
    gradient: { angle: 90, stops: [{ color: "#ff0000" }, { color: "#101014" }] },
  });
  await page.getByLabel("Desde", { exact: true }).waitFor();
  await page.getByLabel("Hasta", { exact: true }).waitFor();
  await page.getByRole("group", { name: "Tipo" }).getByRole("button", { name: "Color" }).click();
  await expect.poll(background).toEqual({ type: "solid", color: "#ff0000" });

  await add(page, "Texto");
  const x = page.getByLabel("X", { exact: true });
  await x.fill("12.345");
  await expect
    .poll(() => page.evaluate(() => window.__session.project!.elements[0].box.x))
    .toBeCloseTo(0.12345);
  await page.getByRole("heading", { name: "Posición y tamaño" }).click();
  expect(await x.inputValue()).toBe("12.35");

  await page.getByRole("button", { name: "Añadir un formato" }).click();
  await page.getByRole("button", { name: /Feed de Instagram/ }).click();
  const artboards = () =>
    page.evaluate(() =>
      window.__session.project!.artboards.map((a) => [a.name, a.orientation] as const),
    );
  await expect.poll(() => page.locator(".medida").textContent()).toBe("864 × 1080");
  await page.locator(".acciones-formato").getByRole("button", { name: "Vertical" }).click();
  await expect.poll(() => page.locator(".medida").textContent()).toBe("1080 × 864");
  expect((await artboards())[1][1]).toBe("horizontal");
  await page.locator(".acciones-formato").getByRole("button", { name: "Eliminar" }).click();
  await page.getByRole("button", { name: "Eliminar el formato" }).click();
  await expect.poll(async () => (await artboards()).length).toBe(1);

  await page.getByRole("button", { name: "100 %" }).waitFor();
  await page.getByTitle("Ampliar  ⌘+").click();
  await page.getByRole("button", { name: "125 %" }).waitFor();
  expect(problems).toEqual([]);
  await page.close();
}, 60_000);

it("chooses platforms and a sticker finish from their sections", async () => {
  const { page } = await open();
  await add(page, "Plataformas");
  const platforms = () =>
    page.evaluate(() => {
      const e = window.__session.project!.elements.at(-1)!;
      return e.type === "platformBadges" ? e.platforms : null;
    });
  const chips = page.getByRole("group", { name: "Plataformas" });
  await chips.getByRole("button", { name: /^Deezer/ }).click();
  await expect.poll(platforms).toEqual(["spotify", "ytmusic", "deezer"]);
  await chips.getByRole("button", { name: /^Spotify/ }).click();
  await expect.poll(platforms).toEqual(["ytmusic", "deezer"]);
  await chips.getByRole("button", { name: /^TIDAL/ }).click();
  await page.getByText("Sin logo oficial disponible: TIDAL.", { exact: false }).waitFor();
  expect(await chips.getByRole("button", { name: /^TIDAL/ }).getAttribute("aria-pressed")).toBe(
    "true",
  );

  await add(page, "Pegatina");
  await page.getByRole("dialog", { name: "Añadir una pegatina" }).getByTitle("Corona").click();
  const finish = () =>
    page.evaluate(() => {
      const e = window.__session.project!.elements.at(-1)!;
      return e.type === "sticker" ? [e.outline, e.shadow] : null;
    });
  await expect.poll(finish).toEqual([null, null]);
  const pegatina = page.locator(".acabados").getByRole("button", { name: "Pegatina" });
  await pegatina.click();
  await expect.poll(finish).toEqual([
    { color: "#ffffff", width: 0.007 },
    { color: "#00000059", blur: 0.012, dx: 0.003, dy: 0.005 },
  ]);
  await expect.poll(() => pegatina.getAttribute("aria-pressed")).toBe("true");
  await page.getByLabel("Grosor", { exact: true }).press("ArrowRight");
  await expect.poll(() => pegatina.getAttribute("aria-pressed")).toBe("false");
  await page.close();
}, 60_000);

it("sets a gallery image as the background from its menu, and the background editor keeps it", async () => {
  const { page } = await open();
  await page.evaluate(async () => {
    const canvas = document.createElement("canvas");
    canvas.width = 40;
    canvas.height = 20;
    const g = canvas.getContext("2d")!;
    g.fillStyle = "#ff0000";
    g.fillRect(0, 0, 40, 20);
    const blob = await new Promise<Blob>((done) => canvas.toBlob((b) => done(b!), "image/png"));
    await window.__fake.files.mkdir("/home/ana/Imágenes", true);
    await window.__fake.files.write(
      "/home/ana/Imágenes/portada.png",
      new Uint8Array(await blob.arrayBuffer()),
      false,
    );
    window.__fake.dialogAnswers.push("/home/ana/Imágenes/portada.png");
  });
  await add(page, "Texto");
  await add(page, "Imagen");
  await expect
    .poll(() => elements(page))
    .toEqual([
      ["Texto", "Texto"],
      ["portada.png", null],
    ]);
  const background = () =>
    page.evaluate(() => window.__session.activeArtboard!.background as unknown);
  const pieces = page.locator(".galeria .pieza");
  const menu = page.locator(".menu-pieza");
  await pieces.filter({ hasText: "Texto" }).click({ button: "right" });
  expect(await menu.count()).toBe(0);
  await pieces.filter({ hasText: "portada.png" }).click({ button: "right" });
  await menu.getByRole("menuitem", { name: "Establecer como fondo" }).click();
  const assetId = await page.evaluate(() => Object.keys(window.__session.project!.assets)[0]);
  await expect.poll(background).toEqual({
    type: "image",
    assetId,
    fit: "cover",
    effects: { blur: 0, grayscale: 0, brightness: 1, tint: null },
  });
  await pieces.filter({ hasText: "portada.png" }).click({ button: "right" });
  const already = menu.getByRole("menuitem", { name: "Ya es el fondo" });
  expect(await already.isDisabled()).toBe(true);
  await page.keyboard.press("Escape");
  await menu.waitFor({ state: "detached" });

  await page.evaluate(() => window.__session.select(null));
  const types = page.getByRole("group", { name: "Tipo" });
  await types.getByRole("button", { name: "Color" }).click();
  await expect.poll(background).toEqual({ type: "solid", color: "#101014" });
  await types.getByRole("button", { name: "Imagen" }).click();
  await expect.poll(background).toMatchObject({ type: "image", assetId, fit: "cover" });
  await page
    .getByRole("group", { name: "Encaje" })
    .getByRole("button", { name: "Estirar" })
    .click();
  await page.getByLabel("Velo de color").check();
  await expect.poll(background).toMatchObject({
    fit: "fill",
    effects: { tint: { color: "#101014", opacity: 0.35 } },
  });
  expect(await page.locator(".tira button.activa").count()).toBe(1);
  await page.close();
}, 60_000);

it("hides, locks, moves, duplicates and deletes from the layers panel; the deleted piece is kept in the gallery until removed", async () => {
  const { page, problems } = await open();
  await add(page, "Texto");
  await add(page, "Elipse");
  const state = () =>
    page.evaluate(() =>
      window.__session.project!.elements.map((e) => [e.name, e.visible, e.locked]),
    );
  const selected = () => page.evaluate(() => window.__session.selected);
  const elipse = await selected();
  const rows = page.locator(".capa");
  const texto = rows.filter({ hasText: "Texto" });

  // The eye and the lock act on their own row and never select it.
  await texto.getByRole("button", { name: "Ocultar Texto" }).click();
  await expect.poll(state).toEqual([
    ["Texto", false, false],
    ["Elipse", true, false],
  ]);
  await texto.getByRole("button", { name: "Bloquear Texto" }).click();
  await expect.poll(state).toEqual([
    ["Texto", false, true],
    ["Elipse", true, false],
  ]);
  await texto.getByRole("button", { name: "Desbloquear Texto" }).waitFor();
  await texto.getByRole("button", { name: "Mostrar Texto" }).click();
  await expect.poll(state).toEqual([
    ["Texto", true, true],
    ["Elipse", true, false],
  ]);
  expect(await selected()).toBe(elipse);

  const footer = page.locator(".capas footer");
  await footer.getByRole("button", { name: "Bajar una capa" }).click();
  await expect.poll(() => rows.locator(".nombre").allTextContents()).toEqual(["Texto", "Elipse"]);
  // Already at the bottom: nothing to do, and nothing goes wrong.
  await footer.getByRole("button", { name: "Bajar una capa" }).click();
  await footer.getByRole("button", { name: "Subir una capa" }).click();
  await expect.poll(() => rows.locator(".nombre").allTextContents()).toEqual(["Elipse", "Texto"]);

  await footer.getByRole("button", { name: "Duplicar" }).click();
  await expect.poll(async () => (await state()).length).toBe(3);
  const copy = await page.evaluate(() => window.__session.project!.elements[2].id);
  await expect.poll(selected).toBe(copy);
  expect(copy).not.toBe(elipse);

  // Deleting asks first; with both ellipses gone, their piece waits under "Guardado".
  for (const name of ["Elipse copia", "Elipse"]) {
    await footer.getByRole("button", { name: "Eliminar" }).click();
    const ask = page.getByRole("dialog", { name: `¿Eliminar «${name}»?` });
    await ask.getByText("Se queda en la galería, y se puede deshacer con ⌘Z.").waitFor();
    await ask.getByRole("button", { name: "Eliminar" }).click();
    await rows.filter({ hasText: name }).first().waitFor({ state: "detached" });
    await expect.poll(selected).toBeNull();
    await footer.waitFor({ state: "detached" });
    if (name === "Elipse copia") await rows.filter({ hasText: "Elipse" }).click();
  }
  expect(await state()).toEqual([["Texto", true, true]]);
  const kept = page.locator(".galeria .titulo-grupo", { hasText: "Guardado" });
  await expect.poll(() => kept.textContent()).toBe("Guardado 1");
  await page.getByRole("button", { name: /^Quitar Elipse( copia)? de la galería$/ }).click();
  await page
    .getByRole("dialog", { name: /^¿Quitar «Elipse( copia)?» de la galería\?$/ })
    .getByRole("button", { name: "Quitar" })
    .click();
  await kept.waitFor({ state: "detached" });
  expect(await page.evaluate(() => window.__session.project!.library.length)).toBe(0);
  expect(problems).toEqual([]);
  await page.close();
}, 90_000);

it("shows a group with its members under it; its row selects them all and its eye hides them all", async () => {
  const { page, problems } = await open();
  for (const label of ["Texto", "Elipse", "Rectángulo"]) await add(page, label);
  const ids = await page.evaluate(() => window.__session.project!.elements.map((e) => e.id));
  await page.evaluate((members) => window.__group(members), ids);
  const rows = page.locator(".capa");
  await expect
    .poll(() =>
      rows.evaluateAll((lis) =>
        lis.map((li) => [li.querySelector(".nombre")?.textContent, li.classList.contains("hija")]),
      ),
    )
    .toEqual([
      ["Grupo", false],
      ["Rectángulo", true],
      ["Elipse", true],
      ["Texto", true],
    ]);
  const selection = () => page.evaluate(() => [...window.__session.selection].sort());
  const footer = page.locator(".capas footer");

  await rows.filter({ hasText: "Grupo" }).locator(".nombre").click();
  await expect.poll(selection).toEqual([...ids].sort());
  expect(await footer.count()).toBe(0);
  expect(await rows.filter({ hasText: "Grupo" }).getAttribute("aria-selected")).toBe("true");
  await rows
    .filter({ hasText: "Elipse" })
    .locator(".nombre")
    .click({ modifiers: ["Shift"] });
  await expect.poll(selection).toEqual([ids[0], ids[2]].sort());
  expect(await rows.filter({ hasText: "Grupo" }).getAttribute("aria-selected")).toBe("false");
  await rows.filter({ hasText: "Elipse" }).locator(".nombre").click();
  await expect.poll(selection).toEqual([ids[1]]);
  await footer.waitFor();

  await rows.filter({ hasText: "Grupo" }).getByRole("button", { name: "Ocultar Grupo" }).click();
  await expect
    .poll(() =>
      page.evaluate(() =>
        window.__session.project!.elements.filter((e) => e.type !== "group").map((e) => e.visible),
      ),
    )
    .toEqual([false, false, false]);
  await rows.filter({ hasText: "Grupo" }).getByRole("button", { name: "Mostrar Grupo" }).waitFor();
  expect(problems).toEqual([]);
  await page.close();
}, 90_000);

it("leaves the inspector's other fields alone while a drag moves the element, and edits the moved element afterwards", async () => {
  const { page, problems } = await open();
  await add(page, "Rectángulo");
  const x = page.getByLabel("X", { exact: true });
  await x.waitFor();
  // What the page writes into the inspector's inputs from here on, by the input's label.
  await page.evaluate(() => {
    const touched = new Set<string>();
    Reflect.set(window, "__touched", touched);
    new MutationObserver((records) => {
      for (const r of records) touched.add((r.target as Element).getAttribute("aria-label") ?? "");
    }).observe(document.querySelector(".inspector")!, { subtree: true, attributes: true });
  });
  // The steps of a drag as the canvas submits them: a new box each time, one merge key.
  const dragTo = async (...steps: number[]) => {
    for (const to of steps) {
      await page.evaluate((to) => {
        const el = window.__session.project!.elements[0];
        const after = { ...el, box: { ...el.box, x: to } };
        return window.__session.edit(
          { type: "element.update", id: el.id, before: el, after },
          `move:${el.id}`,
        );
      }, to);
    }
  };
  await dragTo(0.3, 0.35, 0.4);
  await expect.poll(() => x.inputValue()).toBe("40");
  expect(await page.evaluate(() => [...(Reflect.get(window, "__touched") as Set<string>)])).toEqual(
    ["X"],
  );

  // Each kind of field reports to the newest handler: the box stays where the drag left it.
  const element = () =>
    page.evaluate(() => {
      const el = window.__session.project!.elements[0]!;
      const { box, locked, rotation, name } = el;
      const fill = el.type === "shape" ? el.fill : null;
      return { x: box.x, width: box.width, locked, rotation, name, fill };
    });
  const cases: [string, () => Promise<void>, Record<string, unknown>][] = [
    ["switch", () => page.getByRole("switch", { name: "Bloqueado" }).click(), { locked: true }],
    ["number", () => page.getByLabel("Giro", { exact: true }).fill("15"), { rotation: 15 }],
    // A field of the box the drag did not change: its edit keeps the drag's x.
    ["box", () => page.getByLabel("Ancho", { exact: true }).fill("30"), { width: 0.3 }],
    [
      "colour",
      () => page.getByLabel("Color del relleno (hexadecimal)").fill("#00ff00"),
      { fill: { type: "solid", color: "#00ff00" } },
    ],
    ["name", () => page.getByLabel("Nombre del elemento").fill("Caja"), { name: "Caja" }],
  ];
  let to = 0.4;
  for (const [kind, act, want] of cases) {
    to += 0.05;
    await dragTo(to);
    await expect.poll(() => x.inputValue()).toBe(String(Math.round(to * 100)));
    await act();
    await expect.poll(element, { message: kind }).toMatchObject(want);
    expect((await element()).x, kind).toBeCloseTo(to);
  }
  expect(problems).toEqual([]);
  await page.close();
}, 60_000);
