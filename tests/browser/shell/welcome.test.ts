// The welcome screen, its top bar, the about dialog and the shortcuts sheet as the program
// shows them, in Chromium over the fake host.
import type { Page } from "playwright-core";
import { expect, it, vi } from "vitest";
import { CREDITS } from "../../../editor/catalog";
import { ASPECT_PRESETS, presetTitle } from "../../../editor/model";
import { MODIFIER_HINTS, SHORTCUTS } from "../../../editor/shell/screens/shortcuts";
import { openShell, screenshot, shellInChromium, slowHost } from "./support";

// A real browser on a shared machine: slow, but not stuck.
vi.setConfig({ testTimeout: 90_000 });

const shell = shellInChromium();

const SINGLE = "/home/ana/Proyectos/Música/single.vantile";

/** Visible texts of the matching elements, trimmed, in document order. */
const texts = (page: Page, selector: string) =>
  page.locator(selector).evaluateAll((els) => els.map((e) => (e.textContent ?? "").trim()));

const attrs = (page: Page, selector: string, name: string) =>
  page.locator(selector).evaluateAll((els, n) => els.map((e) => e.getAttribute(n)), name);

it("shows the welcome screen's texts in order, with the recent projects and their copies", async () => {
  const { page, problems } = await openShell(shell, {
    projects: [
      { name: "Single", file: SINGLE, recent: { kind: "local", path: SINGLE } },
      { name: "En la nube", noWorkspace: true, recent: { kind: "drive", fileId: "f-1" } },
      { name: "Maqueta", recent: { kind: "workspace" }, thumbnail: true },
    ],
  });
  await page.locator(".recientes li").nth(2).waitFor();
  // The stored thumbnail as a 44 × 44 picture; the others as empty tiles.
  await page.locator(".recientes li img").waitFor();
  expect(
    await page
      .locator(".recientes li .md-list-item > :first-child")
      .evaluateAll((els) =>
        els.map((e) => [
          e.tagName,
          e.className,
          e.getAttribute("alt"),
          e.getBoundingClientRect().width,
        ]),
      ),
  ).toEqual([
    ["IMG", "", "", 44],
    ["SPAN", "noart", null, 44],
    ["SPAN", "noart", null, 44],
  ]);
  await screenshot(page, "welcome");

  expect(await texts(page, ".titlebar .marca, .titlebar nav button")).toEqual([
    "Vantile",
    "Nuevo",
    "Abrir…",
  ]);
  expect(await page.locator(".titlebar .nombre-proyecto, .titlebar .volver").count()).toBe(0);
  expect(await texts(page, ".bienvenida > header > *")).toEqual([
    "Material para tu lanzamiento",
    "Busca tu canción y Vantile compone la tarjeta con la portada, los colores y las plataformas. Después lo mueves todo a mano.",
  ]);
  expect(await texts(page, ".empezar > *:not(.camino)")).toEqual([
    "o",
    "Empezar en blancoAbrir un proyecto…",
  ]);
  expect(await attrs(page, ".empezar .acciones button", "class")).toEqual([
    "md-button md-state tonal",
    "md-button md-state outlined",
  ]);
  expect(await texts(page, ".pie > *")).toEqual(["Vantile 0.1.3", "Créditos y licencias"]);

  // Most recently opened first; a local recent shows its path shortened, whole in the tooltip.
  expect(await texts(page, ".recientes li .meta strong")).toEqual([
    "Maqueta",
    "En la nube",
    "Single",
  ]);
  expect(await texts(page, ".recientes h2")).toEqual(["Recientes"]);
  expect(await attrs(page, ".recientes li .md-list-item", "title")).toEqual([
    "Maqueta",
    "En la nube",
    SINGLE,
  ]);
  expect(await texts(page, ".recientes .ruta")).toEqual(["…/Música/single.vantile"]);
  const badges = await page.locator(".recientes li").evaluateAll((rows) =>
    rows.map((row) =>
      [...row.querySelectorAll(".donde")].map((b) => ({
        text: b.textContent,
        title: b.getAttribute("title"),
        cls: b.className,
      })),
    ),
  );
  expect(badges).toEqual([
    [{ text: "En la app", title: "La copia de trabajo, dentro de esta app", cls: "donde" }],
    [
      {
        text: "Drive · sin conexión",
        title: "No se ha podido hablar con Drive. La copia de este dispositivo se abre igual",
        cls: "donde sin-conexion",
      },
    ],
    [
      { text: "En la app", title: "La copia de trabajo, dentro de esta app", cls: "donde" },
      { text: "Archivo", title: SINGLE, cls: "donde" },
    ],
  ]);
  expect(await attrs(page, ".recientes .quitar", "title")).toEqual(
    Array(3).fill("Quitar de la lista"),
  );
  expect(problems).toEqual([]);
  await page.close();
});

it("shows the recent rows only with their copies, all in one change of the page, never empty before", async () => {
  const page = await shell.context.newPage();
  // Every change of the list as the page makes it: how many rows, how many of them with copies.
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { __rows: string[] }).__rows = seen;
    new MutationObserver(() => {
      const rows = [...document.querySelectorAll(".recientes li")];
      const copied = rows.filter((row) => row.querySelector(".donde")).length;
      // The empty state, shown while the list is still being read, would tell a user with
      // projects that there are none.
      const empty = document.querySelector(".recientes")?.textContent?.includes("Todavía nada");
      const last = `${rows.length}/${copied}${empty ? " vacía" : ""}`;
      if (seen.at(-1) !== last) seen.push(last);
    }).observe(document, { childList: true, subtree: true });
  });
  await page.addInitScript(
    (s) => {
      window.__VANTILE_TEST__ = s;
    },
    { bulk: 5 },
  );
  await page.goto(shell.url);
  await page.locator(".recientes li .donde").nth(4).waitFor();
  expect(await page.evaluate(() => (window as unknown as { __rows: string[] }).__rows)).toEqual([
    "0/0",
    "5/5",
  ]);
  await page.close();
});

it("asks before forgetting a recent, and never opens it from the remove button", async () => {
  const { page } = await openShell(shell, {
    projects: [{ name: "Maqueta", recent: { kind: "workspace" } }],
  });
  await page.locator(".recientes .quitar").click();
  const dialog = page.getByRole("dialog");
  expect(await dialog.locator("h2").textContent()).toBe("¿Quitar «Maqueta» de la lista?");
  expect(await dialog.locator("p").textContent()).toBe(
    "Solo desaparece del atajo. El proyecto sigue en la app, y se encuentra en «Abrir un proyecto».",
  );
  expect(await texts(page, "dialog footer button")).toEqual(["Cancelar", "Quitar de la lista"]);
  await dialog.getByRole("button", { name: "Cancelar" }).click();
  expect(await page.locator(".recientes li").count()).toBe(1);
  await page.locator(".recientes .quitar").click();
  await page.getByRole("dialog").getByRole("button", { name: "Quitar de la lista" }).click();
  await page.getByText("Todavía nada").waitFor();
  expect(await texts(page, ".recientes .vacio p")).toEqual([
    "Todavía nada",
    "Los proyectos que abras aparecerán aquí para volver a ellos de un clic.",
  ]);
  expect(await page.locator(".workspace").count()).toBe(0);
  await page.close();
});

it("offers the formats with their tooltips and glyphs, one chosen at a time", async () => {
  const { page } = await openShell(shell);
  const picker = page.locator(".elegir-proporcion");
  expect(await picker.locator("legend").textContent()).toBe("Formato");
  expect(await attrs(page, ".elegir-proporcion button", "title")).toEqual(
    ASPECT_PRESETS.map(presetTitle),
  );
  expect(await texts(page, ".elegir-proporcion button")).toEqual(
    ASPECT_PRESETS.map((p) => p.label),
  );
  const glyph = await picker
    .locator("button", { hasText: "16:9" })
    .locator("svg")
    .evaluate((svg) => {
      const r = svg.querySelector("rect")!;
      const box = svg.getBoundingClientRect();
      return [
        svg.getAttribute("viewBox"),
        r.getAttribute("width"),
        r.getAttribute("height"),
        box.width,
        box.height,
      ];
    });
  expect(glyph).toEqual(["0 0 26 26", "22", "12", 26, 26]);
  expect(await attrs(page, ".elegir-proporcion button", "aria-pressed")).toEqual(
    ASPECT_PRESETS.map((p) => String(p.id === "1-1")),
  );
  await picker.locator("button", { hasText: "9:16" }).click();
  expect(await texts(page, ".elegir-proporcion .activo")).toEqual(["9:16"]);
  // "Empezar en blanco" starts the project in the chosen format.
  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  await page.locator(".workspace").waitFor();
  expect(await page.locator(".artboard figcaption").textContent()).toContain("9:16");
  await page.close();
});

it("opens and closes the shortcuts sheet with the question mark", async () => {
  const { page } = await openShell(shell);
  await page.keyboard.press("?");
  const sheet = page.getByRole("dialog", { name: "Atajos" });
  await sheet.waitFor();
  await screenshot(page, "shortcuts");
  const rows = (n: number) =>
    sheet
      .locator(".atajos")
      .nth(n)
      .locator("li")
      .evaluateAll((lis) =>
        lis.map((li) => ({
          teclas: li.querySelector("kbd")!.textContent,
          que: li.querySelector("span")!.textContent,
        })),
      );
  expect(await rows(0)).toEqual(SHORTCUTS);
  expect(await rows(1)).toEqual(MODIFIER_HINTS);
  expect((await rows(0))[2].teclas).toBe("⌘+  ⌘−");
  expect(await sheet.locator("h3").textContent()).toBe("Mientras arrastras");
  expect(await sheet.locator("footer button").textContent()).toBe("Entendido");
  await page.keyboard.press("?");
  await sheet.waitFor({ state: "detached" });
  await page.keyboard.press("?");
  await sheet.getByRole("button", { name: "Entendido" }).click();
  await sheet.waitFor({ state: "detached" });
  await page.close();
});

it("shows the about dialog with the version, the update line and the credits", async () => {
  const { page } = await openShell(shell);
  await page.getByRole("button", { name: "Créditos y licencias" }).click();
  const about = page.getByRole("dialog", { name: "Acerca de Vantile" });
  await about.waitFor();
  await screenshot(page, "about");
  expect(await texts(page, "dialog .version > *")).toEqual([
    "Versión 0.1.3",
    "Buscar actualizaciones",
  ]);
  expect(await texts(page, "dialog h3")).toEqual(["Lo que lleva dentro"]);
  expect(await texts(page, "dialog .creditos strong")).toEqual([
    ...CREDITS.map((c) => c.nombre),
    "Emotes",
  ]);
  expect(await texts(page, "dialog .creditos button")).toEqual([
    ...CREDITS.map((c) => c.licencia),
    "CC-BY 4.0",
  ]);
  await about.getByRole("button", { name: "CC-BY 4.0" }).click();
  // The Inter row's button is the first of those bearing its licence's name.
  await about.getByRole("button", { name: CREDITS[0].licencia }).first().click();
  await expect
    .poll(() => page.evaluate(() => window.__fake.openedUrls))
    .toEqual(["https://creativecommons.org/licenses/by/4.0/", CREDITS[0].url]);
  await about.getByRole("button", { name: "Buscar actualizaciones" }).click();
  await about.getByText("Estás en la última versión.").waitFor();
  await page.keyboard.press("Escape");
  await about.waitFor({ state: "detached" });
  await page.close();
});

it("shows the first-run tour once, only while no project is open", async () => {
  const { page } = await openShell(shell, { tourSeen: false });
  const tour = page.getByRole("dialog", { name: "Antes de empezar" });
  await tour.waitFor();
  // The dialog's title is a small overline over the card's own step heading.
  const looks = await tour.evaluate((d) =>
    ["h2", "h3"].map((tag) => {
      const s = getComputedStyle(d.querySelector(tag)!);
      return [tag, s.fontSize, s.textTransform, s.color];
    }),
  );
  expect(looks).toEqual([
    ["h2", "14px", "uppercase", "rgb(88, 89, 146)"],
    ["h3", "24px", "none", "rgb(27, 27, 33)"],
  ]);
  expect(await tour.locator("h3.paso").textContent()).toBe("No hay botón de guardar");
  await tour.getByRole("button", { name: "Saltar" }).click();
  await tour.waitFor({ state: "detached" });
  const seen = await page.evaluate(async () => {
    const calls = window.__fake.callsTo("plugin:store|set");
    return calls.map((c) => [c.args.key, c.args.value]);
  });
  expect(seen).toContainEqual(["recorridoVisto", true]);
  await page.close();
});

it("fetches the editor's own chunk and the graphics runtime once the welcome screen shows its list", async () => {
  // Three projects among the recents: the harness notes when their rows show their copies.
  const { page, problems } = await openShell(shell, { bulk: 3 });
  // The chunk, the Skia module and the faces, with no project opened.
  const assets = [/\/assets\/editorChunk-[^/]+\.js$/, /\.wasm$/, /Inter-Bold-[^/]+\.ttf$/];
  for (const asset of assets) {
    await page.waitForFunction(
      (source) =>
        performance.getEntriesByType("resource").some((e) => new RegExp(source).test(e.name)),
      asset.source,
    );
  }
  // Neither the chunk nor the module was asked for before the list was in the page with its
  // copies (the faces were, by the interface itself). They wait for its frame too, but not for a
  // frame that comes late on a busy machine, so the frame is no fixed mark.
  const [shownAt, firstAsked] = await page.evaluate(
    (sources) => [
      window.__listed!,
      Math.min(
        ...performance
          .getEntriesByType("resource")
          .filter((e) => sources.some((s) => new RegExp(s).test(e.name)))
          .map((e) => e.startTime),
      ),
    ],
    assets.slice(0, 2).map((a) => a.source),
  );
  expect(firstAsked).toBeGreaterThan(shownAt);
  expect(await page.locator(".workspace").count()).toBe(0);
  expect(problems).toEqual([]);
  await page.close();
});

it("warms the live canvas on a canvas outside the page while the welcome screen idles", async () => {
  // Which canvases a graphics context is asked of, and whether they are in the page.
  const { page, problems } = await openShell(shell, { bulk: 3 }, undefined, () => {
    const asked: { kind: string; inPage: boolean }[] = [];
    (window as unknown as { __contexts: typeof asked }).__contexts = asked;
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (
      this: HTMLCanvasElement,
      ...args: Parameters<typeof getContext>
    ) {
      asked.push({ kind: String(args[0]), inPage: this.isConnected });
      return getContext.apply(this, args);
    } as typeof getContext;
  });
  await page.waitForFunction(() => window.__ready !== undefined);
  const contexts = () =>
    page.evaluate(() => (window as unknown as { __contexts: unknown[] }).__contexts);
  await page.waitForFunction(() =>
    (window as unknown as { __contexts: { inPage: boolean }[] }).__contexts.some((c) => !c.inPage),
  );
  expect(await contexts()).not.toContainEqual(expect.objectContaining({ inPage: true }));
  expect(await page.locator("canvas").count()).toBe(0);
  expect(await page.locator(".workspace").count()).toBe(0);
  expect(problems).toEqual([]);
  await page.close();
});

it("paints no warm-up part while a project is being opened", async () => {
  // When each warm-up part is drawn (a fence follows each, else a pixel read), and when the
  // click that opens a project was handled.
  const { page, problems } = await openShell(shell, { bulk: 3 }, undefined, () => {
    const w = window as unknown as { __parts: number[]; __clicked?: number };
    w.__parts = [];
    const watch = (proto: object, name: string) => {
      const own = proto as Record<string, (...args: unknown[]) => unknown>;
      const original = own[name]!;
      own[name] = function (this: WebGLRenderingContext, ...args: unknown[]) {
        if (!(this.canvas as HTMLCanvasElement).isConnected) w.__parts.push(performance.now());
        return original.apply(this, args);
      };
    };
    watch(WebGLRenderingContext.prototype, "readPixels");
    watch(WebGL2RenderingContext.prototype, "readPixels");
    watch(WebGL2RenderingContext.prototype, "fenceSync");
    addEventListener("pointerdown", () => (w.__clicked ??= performance.now()));
  });
  await page.waitForFunction(() => window.__ready !== undefined);
  await page.waitForFunction(() => (window as unknown as { __parts: number[] }).__parts.length > 0);
  // The host answers slowly, so opening takes seconds.
  await slowHost(page, 300);
  await page.locator(".recientes li button").first().click();
  await page.locator(".workspace").waitFor();
  const { parts, clicked } = await page.evaluate(() => {
    const w = window as unknown as { __parts: number[]; __clicked: number };
    return { parts: w.__parts, clicked: w.__clicked };
  });
  expect(parts.filter((t) => t > clicked)).toEqual([]);
  expect(problems).toEqual([]);
  await page.close();
});

it("warms up on the CPU, never asking for WebGL, where the host says it is software", async () => {
  // Whether any canvas was asked for WebGL, and the frame in which each warm-up part was put into
  // its canvas outside the page: one part per frame, so the page paints between them.
  const { page, problems } = await openShell(shell, { bulk: 3 }, undefined, () => {
    Object.defineProperty(window, "__VANTILE_SOFTWARE_GL__", { value: true });
    const w = window as unknown as { __frame: number; __parts: number[]; __webgl: number };
    w.__frame = 0;
    w.__parts = [];
    w.__webgl = 0;
    const tick = () => {
      w.__frame++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (
      this: CanvasRenderingContext2D,
      ...args: Parameters<typeof put>
    ) {
      if (!this.canvas.isConnected) w.__parts.push(w.__frame);
      return put.apply(this, args);
    } as typeof put;
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (
      this: HTMLCanvasElement,
      ...args: Parameters<typeof getContext>
    ) {
      if (String(args[0]).startsWith("webgl")) w.__webgl++;
      return getContext.apply(this, args);
    } as typeof getContext;
  });
  await page.waitForFunction(() => (window as unknown as { __parts: number[] }).__parts.length > 8);
  const { parts, webgl } = await page.evaluate(() => {
    const w = window as unknown as { __parts: number[]; __webgl: number };
    return { parts: w.__parts, webgl: w.__webgl };
  });
  expect(webgl).toBe(0);
  expect(new Set(parts).size).toBe(parts.length);
  expect(problems).toEqual([]);
  await page.close();
});

it("replaces a failing interface with the last-resort screen, which starts again", async () => {
  const page = await shell.context.newPage();
  const logged: string[] = [];
  page.on("console", (m) => {
    if (m.type() === "error") logged.push(m.text());
  });
  await page.addInitScript(() => {
    window.__VANTILE_TEST__ = { rescue: "el panel no pudo dibujarse" };
  });
  await page.goto(shell.url);
  const card = page.locator(".rescate");
  await card.waitFor();
  await screenshot(page, "rescue");
  expect(await texts(page, ".rescate > div > *")).toEqual([
    "Algo se rompió",
    "Tu proyecto está a salvo. Vantile guarda cada cambio según lo haces, así que al volver a abrirlo estará como lo dejaste.",
    "el panel no pudo dibujarse",
    "Volver a empezar",
  ]);
  expect(await page.locator(".rescate pre").count()).toBe(1);
  expect(logged.some((l) => l.startsWith("Vantile se rompió:"))).toBe(true);
  await Promise.all([
    page.waitForEvent("load"),
    card.getByRole("button", { name: "Volver a empezar" }).click(),
  ]);
  await card.waitFor();
  await page.close();
});

it("offers a newer version in a banner, follows its download and restarts", async () => {
  const { page } = await openShell(shell, {
    update: {
      version: "0.2.0",
      body: "Plantillas nuevas",
      chunks: [333, 333, 334],
      contentLength: 1000,
    },
  });
  const banner = page.locator(".bienvenida .md-banner.actualizacion");
  await banner.waitFor();
  await screenshot(page, "update-banner");
  expect(await banner.locator(".md-mensaje").textContent()).toBe(
    "Hay una versión nueva Vantile 0.2.0",
  );
  expect(await banner.locator(".md-mensaje strong").textContent()).toBe("Hay una versión nueva");
  const notes = banner.getByRole("button", { name: "Qué cambia" });
  expect(await notes.getAttribute("aria-expanded")).toBe("false");
  await notes.click();
  expect(await banner.locator(".notas").textContent()).toBe("Plantillas nuevas");
  await banner.getByRole("button", { name: "Ocultar" }).click();
  expect(await banner.locator(".notas").count()).toBe(0);
  await banner.getByRole("button", { name: "Actualizar" }).click();
  const ready = page.locator(".bienvenida .md-banner.success.actualizacion");
  await ready.waitFor();
  expect(await ready.locator(".md-mensaje").textContent()).toBe(
    "Vantile 0.2.0 está lista Se aplica al reiniciar. Tus proyectos están guardados.",
  );
  await ready.getByRole("button", { name: "Reiniciar ahora" }).click();
  await expect.poll(() => page.evaluate(() => window.__fake.restarts)).toBe(1);
  await page.close();
});
