// The search and template panels in Debian's Chromium, on a production build of a small page
// that wires them to the real session controller over the fake bridge.
import type { Locator, Page } from "playwright-core";
import { pageInChromium } from "../../../tests/browser/chromium";

const site = pageInChromium(
  { root: new URL("./page/", import.meta.url) },
  { viewport: { width: 1000, height: 800 } },
  90_000,
);
let page: Page;

interface Doc {
  name: string | null;
  templateId: string | null;
  release: string | null;
  background: string;
  elements: Array<{ name: string; slot: string; visible: boolean; text: string | null }>;
}

const doc = () => page.evaluate(() => window.vt.doc()) as Promise<Doc | null>;
const requests = () => page.evaluate(() => window.vt.requests());
const searches = async () =>
  (await requests()).filter((u) => u.includes("/search?")).map((u) => new URL(u).host);
const idle = () => page.locator("#estado").filter({ hasText: "listo" }).waitFor();

/** Addresses the page asked outside the machine: none of them is answered. */
const outside: string[] = [];

beforeAll(async () => {
  // The thumbnails point at the catalogues' image hosts; nothing leaves the machine.
  await site.context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => {
    outside.push(route.request().url());
    return route.abort();
  });
});

beforeEach(async () => {
  page = await site.context.newPage();
  const problems: string[] = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(site.url);
  await page.waitForFunction(() => typeof window.vt === "object", null, { timeout: 30_000 });
  return async () => {
    await page.close();
    expect(problems).toEqual([]);
  };
});

const titles = (list: Locator) => list.locator("button strong").allTextContents();

describe("release search on the start screen", () => {
  it("opens the dialog on the first character, searches once after the pause and builds the card", async () => {
    const side = page.locator("#inicio > .search input");
    await expect(
      page.locator("#inicio > .search label.field").first().textContent(),
    ).resolves.toContain("Buscar canción o álbum");
    await side.focus();
    await page.keyboard.type("bad bunny monaco", { delay: 15 });
    const dialog = page.locator("dialog.dialogo");
    const field = dialog.locator(".search.buscador input");
    await expect(field.inputValue()).resolves.toBe("bad bunny monaco");
    await expect(side.inputValue()).resolves.toBe("bad bunny monaco");
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);

    const results = dialog.locator("ul.results");
    await results.locator("li").first().waitFor();
    expect(await titles(results)).toEqual(["Mónaco", "Baile Inolvidable", "Where She Goes"]);
    // One search for the whole text, both catalogues.
    expect((await searches()).sort()).toEqual(["api.deezer.com", "itunes.apple.com"]);
    const first = results.locator("button").first();
    expect(await first.getAttribute("title")).toBe("Importar desde itunes");
    // The thumbnail asked at 120 px does not load: the tile shows the initial instead of a
    // broken image; a result without artwork keeps the empty tile.
    await expect
      .poll(() => outside)
      .toContain("https://is1-ssl.mzstatic.com/image/thumb/a/120x120bb.jpg");
    await first.locator(".noart.inicial").waitFor();
    expect(await first.locator("img").count()).toBe(0);
    expect(await first.locator(".noart").textContent()).toBe("M");
    expect(await results.locator("li").nth(1).locator(".noart").textContent()).toBe("");

    // The template chosen in the dialog is the one in the side field too.
    await dialog.locator("select").selectOption("cartel");
    expect(await page.locator("#inicio > .search select").inputValue()).toBe("cartel");

    await page.evaluate(() => window.vt.hold("covers"));
    await first.click();
    await page.locator("#estado", { hasText: "ocupado" }).waitFor();
    expect(await results.locator("button:disabled").count()).toBe(3);
    expect(await page.locator(".plantillas button:disabled").count()).toBe(6);
    await page.evaluate(() => window.vt.release("covers"));
    await idle();

    expect((await requests()).at(-1)).toBe(
      "https://is1-ssl.mzstatic.com/image/thumb/a/3000x3000bb.jpg",
    );
    const card = (await doc())!;
    expect(card).toMatchObject({
      name: "Mónaco",
      templateId: "cartel",
      release: "Mónaco",
      background: "gradient",
    });
    expect(card.elements.map((e) => [e.name, e.text])).toEqual([
      ["Portada", null],
      ["Título", "Mónaco"],
      ["Artista", "Bad Bunny"],
      ["Ya disponible", "Ya disponible"],
      ["Plataformas", null],
    ]);
    // Picking a result leaves the dialog open; closing it empties the text.
    expect(await dialog.count()).toBe(1);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    expect(await side.inputValue()).toBe("");
  });

  it("gives the dialog's field the focus as the dialog opens, so no key typed meanwhile is lost", async () => {
    // A key landing on the dialog's close button before the field has the focus would be lost,
    // and a blank would press the button, closing the dialog and emptying the text.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { focused: string[] }).focused = seen;
      document.addEventListener("focusin", (event) => {
        const el = event.target as HTMLElement;
        seen.push(`${el.tagName.toLowerCase()}${el.closest("dialog") ? " en el diálogo" : ""}`);
      });
    });
    await page.locator("#inicio > .search input").focus();
    await page.keyboard.type("b unny");
    const field = page.locator("dialog.dialogo .search.buscador input");
    await expect(field.inputValue()).resolves.toBe("b unny");
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await page.evaluate(() => (window as unknown as { focused: string[] }).focused)).toEqual(
      ["input", "input en el diálogo"],
    );
  });

  it("never searches blanks, and typing faster than the pause sends one search", async () => {
    await page.locator("#inicio > .search input").fill("   ");
    await page.waitForTimeout(500);
    expect(await page.locator("dialog").count()).toBe(0);
    expect(await searches()).toEqual([]);

    await page.locator("#inicio > .search input").fill("");
    await page.locator("#inicio > .search input").focus();
    const before = (await page.evaluate(() => window.vt.timings())).searches.length;
    await page.keyboard.type("monac", { delay: 40 });
    await page.locator("dialog ul.results li").first().waitFor();
    const urls = (await requests()).filter((u) => u.includes("/search?"));
    expect(urls).toHaveLength(2);
    expect(urls.every((u) => /[?&](term|q)=monac&/.test(u))).toBe(true);
    // Timed in the page, so a slow machine cannot blur it: both requests leave only after the
    // pause that follows the last key.
    const { lastInput, searches: sent } = await page.evaluate(() => window.vt.timings());
    expect(sent.slice(before)).toHaveLength(2);
    for (const at of sent.slice(before)) expect(at - lastInput).toBeGreaterThanOrEqual(345);
  });
});

describe("cover import dialog and templates panel", () => {
  async function firstImport() {
    await page.locator("#inicio > .search input").fill("monaco");
    await page.locator("dialog ul.results button").first().click();
    await idle();
    await page.keyboard.press("Escape");
    await page.locator("dialog").waitFor({ state: "detached" });
  }

  it("re-applies a template in one undoable step", async () => {
    await expect(page.locator(".plantillas-panel .md-banner.warn").count()).resolves.toBe(1);
    expect(await page.locator(".plantillas button:disabled").count()).toBe(6);
    await firstImport();
    const clasica = (await doc())!;
    expect(await page.locator(".plantillas button.activa strong").textContent()).toBe("Clásica");
    await page.locator(".plantillas button", { hasText: "Banner" }).click();
    await idle();
    expect((await doc())!.templateId).toBe("banner");
    expect(await page.locator(".plantillas button.activa strong").textContent()).toBe("Banner");
    await page.locator("#deshacer").click();
    await idle();
    await page.waitForFunction(
      () => (window.vt.doc() as { templateId: string }).templateId === "clasica",
    );
    expect((await doc())!.elements.map((e) => e.name)).toEqual(clasica.elements.map((e) => e.name));
  });

  it("imports over an open card, shows a failing catalogue, and undo takes the import back", async () => {
    await firstImport();
    const before = (await doc())!;

    await page.locator("#importar").click();
    const dialog = page.locator("dialog.dialogo");
    expect(await dialog.locator("h2").textContent()).toBe("Importar una portada");
    expect(await dialog.locator("p.muted").first().textContent()).toBe(
      "Se traen la portada, el título y el artista, y se colocan con la plantilla que elijas. Lo que ya tengas en el lienzo se esconde, no se borra.",
    );
    const field = dialog.locator(".search input");
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("monaco cuota");
    // The field keeps the focus it was given once; a redraw does not take it back.
    await dialog.locator("select").focus();
    await dialog.locator("ul.results li").first().waitFor();
    expect(await dialog.locator("select").evaluate((el) => el === document.activeElement)).toBe(
      true,
    );
    expect(await dialog.locator(".md-banner.warn").textContent()).toBe("Sin respuesta de Deezer");
    expect(await titles(dialog.locator("ul.results"))).toEqual(["Mónaco", "Baile Inolvidable"]);

    await dialog.locator("select").selectOption("minimal");
    await dialog.locator("ul.results button").first().click();
    await dialog.waitFor({ state: "detached" });
    await idle();
    const after = (await doc())!;
    expect(after.templateId).toBe("minimal");
    expect(after.background).toBe("image");
    expect(after.elements.map((e) => e.name)).toEqual([
      "Portada",
      "Título",
      "Artista",
      "Ya disponible",
      "Plataformas",
    ]);

    await page.locator("#deshacer").click();
    await idle();
    await page.waitForFunction(
      () => (window.vt.doc() as { templateId: string }).templateId === "clasica",
    );
    expect(await doc()).toEqual(before);
  });
});

describe("a search under way", () => {
  it("shows that it is searching, and an emptied field drops its late answer", async () => {
    await page.locator("#importar").click();
    const dialog = page.locator("dialog.dialogo");
    await page.evaluate(() => window.vt.hold("searches"));
    await page.keyboard.type("monaco");
    await dialog.locator("p.muted", { hasText: "Buscando…" }).waitFor();
    await dialog.locator(".search input").fill("");
    await page.evaluate(() => window.vt.release("searches"));
    await page.waitForTimeout(300);
    expect(await dialog.locator("ul.results li").count()).toBe(0);
    expect(await dialog.locator("p.muted", { hasText: "Buscando…" }).count()).toBe(0);

    // A new text cancels the search before it; only the newer answer shows.
    await page.evaluate(() => window.vt.hold("searches"));
    await page.keyboard.type("baile");
    await dialog.locator("p.muted", { hasText: "Buscando…" }).waitFor();
    await page.evaluate(() => window.vt.release("searches"));
    await dialog.locator("ul.results li").first().waitFor();
    expect(await dialog.locator("p.muted", { hasText: "Sin resultados." }).count()).toBe(0);
  });
});
