// The dialog, confirmations, notices and the first-run tour in Debian's Chromium, on a
// production build of a small page.
import type { Page } from "playwright-core";
import { pageInChromium } from "../../../../tests/browser/chromium";

const site = pageInChromium(
  { root: new URL("./page/", import.meta.url) },
  { viewport: { width: 1000, height: 700 } },
  90_000,
);

let page: Page;

beforeEach(async () => {
  page = await site.context.newPage();
  const problems: string[] = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.clock.install({ time: new Date("2026-12-16T10:00:00Z") });
  await page.goto(site.url);
  await page.waitForFunction(() => typeof window.kit === "object", null, { timeout: 30_000 });
  // From here on, time moves only when a test moves it.
  await page.clock.pauseAt(new Date("2026-12-16T10:01:00Z"));
  return async () => {
    await page.close();
    expect(problems).toEqual([]);
  };
});

const focused = () =>
  page.evaluate(() => {
    const el = document.activeElement;
    return el ? el.getAttribute("aria-label") || el.id || el.textContent : null;
  });
const closes = () => page.evaluate(() => window.kit.closes);
const answers = () => page.evaluate(() => window.kit.answers);
const dialog = () => page.getByRole("dialog");

describe("ModalDialog", () => {
  it("keeps the focus inside, closes once on Escape and gives the focus back", async () => {
    await page.locator("#abrir").focus();
    await page.keyboard.press("Enter");
    await expect.poll(() => dialog().getAttribute("aria-labelledby")).toBeTruthy();
    expect(await page.getByRole("dialog", { name: "Ajustes" }).count()).toBe(1);
    expect(await page.getByRole("heading", { level: 2 }).textContent()).toBe("Ajustes");
    expect(await dialog().evaluate((d) => d.style.getPropertyValue("--vt-dialogo-ancho"))).toBe(
      "30rem",
    );
    // Round the three controls and back, in both directions, never reaching the page.
    const seen: (string | null)[] = [await focused()];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press("Tab");
      seen.push(await focused());
    }
    expect(seen).toEqual(["Cerrar", "Nombre", "Aceptar", "Cerrar", "Nombre"]);
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    expect(await focused()).toBe("Aceptar");
    // The rest of the window takes no input while it is open.
    await page
      .locator("#fuera")
      .click({ force: true, timeout: 500 })
      .catch(() => undefined);
    expect(await focused()).not.toBe("Fuera");

    await page.keyboard.press("Escape");
    await expect.poll(() => dialog().count()).toBe(0);
    expect(await closes()).toEqual(["dialogo"]);
    expect(await focused()).toBe("abrir");
  });

  it("leaves the dialog behind open when one opened inside it closes", async () => {
    await page.locator("#abrir").click();
    await page.getByRole("button", { name: "Aceptar" }).click();
    const inner = page.getByRole("dialog", { name: "Dentro" });
    await inner.waitFor();
    // Tab stays in the inner dialog's own controls.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    expect(["Cerrar", "Vale"]).toContain(await focused());
    expect(await inner.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => inner.count()).toBe(0);
    expect(await closes()).toEqual(["dentro"]);
    expect(await page.getByRole("dialog", { name: "Ajustes" }).count()).toBe(1);
    expect(await focused()).toBe("Aceptar");
    await page.keyboard.press("Escape");
    await expect.poll(closes).toEqual(["dentro", "dialogo"]);
  });

  it("closes on the backdrop and the close button, not on a click in its content", async () => {
    await page.locator("#abrir").click();
    await page.locator("#contenido").click();
    expect(await dialog().count()).toBe(1);
    await page.mouse.click(5, 5);
    await expect.poll(() => dialog().count()).toBe(0);
    await page.locator("#abrir").click();
    await dialog().getByRole("button", { name: "Cerrar" }).click();
    await expect.poll(() => dialog().count()).toBe(0);
    expect(await closes()).toEqual(["dialogo", "dialogo"]);
    expect(await page.locator("#abrir").evaluate((b) => b === document.activeElement)).toBe(true);
  });

  it("stays open when a press inside its content is released over the backdrop", async () => {
    await page.locator("#abrir").click();
    const field = dialog().getByRole("textbox", { name: "Nombre" });
    await field.fill("Portada de verano");
    // Selecting the field's text by dragging past the dialog's edge.
    const box = (await field.boundingBox())!;
    await page.mouse.move(box.x + box.width - 4, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(5, 5, { steps: 4 });
    await page.mouse.up();
    expect(await dialog().count()).toBe(1);
    expect(await closes()).toEqual([]);
    // A press that starts on the backdrop still closes it.
    await page.mouse.click(5, 5);
    await expect.poll(() => dialog().count()).toBe(0);
    expect(await closes()).toEqual(["dialogo"]);
  });
});

describe("a region that fails to draw", () => {
  const setBroken = (broken: boolean) => page.evaluate((b) => void (window.kit.broken = b), broken);

  it("shows its notice in place while the rest works, and Reintentar draws it again", async () => {
    const region = page.locator("#region");
    expect(await region.textContent()).toBe("Todo bien");
    await setBroken(true);
    await page.locator("#romper").click();
    const notice = region.getByRole("alert");
    expect(await notice.textContent()).toBe("No se pudo mostrar el panel de prueba.Reintentar");
    // The rest of the page keeps taking input.
    await page.locator("#fuera").fill("sigue");
    expect(await page.locator("#fuera").inputValue()).toBe("sigue");
    // Still failing: the notice comes back; once the cause is gone, the region returns.
    await notice.getByRole("button", { name: "Reintentar" }).click();
    expect(await region.getByRole("alert").count()).toBe(1);
    await setBroken(false);
    await region.getByRole("button", { name: "Reintentar" }).click();
    expect(await page.locator("#panel-fragil").textContent()).toBe("Todo bien");
  });

  it("leaves a dialog's frame and close button working when its content fails", async () => {
    await setBroken(true);
    await page.locator("#abrir-fragil").click();
    const frame = page.getByRole("dialog", { name: "Frágil" });
    expect(await frame.getByRole("alert").textContent()).toBe(
      "No se pudo mostrar este cuadro.Reintentar",
    );
    await frame.getByRole("button", { name: "Cerrar" }).click();
    await frame.waitFor({ state: "detached" });
    await setBroken(false);
  });
});

describe("confirmations", () => {
  it("focuses the confirming button and answers true, false on Cancelar, false on Escape", async () => {
    const ask = (request: object) => page.evaluate((r) => window.kit.confirm(r as never), request);
    await ask({
      titulo: "¿Borrar «Disco»?",
      detalle: "No se puede deshacer.",
      confirmar: "Borrar",
      peligro: true,
    });
    const open = page.getByRole("dialog", { name: "¿Borrar «Disco»?" });
    await open.waitFor();
    expect(await open.locator("p").textContent()).toBe("No se puede deshacer.");
    expect(await open.getByRole("button", { name: "Cerrar" }).count()).toBe(0);
    expect(await focused()).toBe("Borrar");
    expect(await open.getByRole("button", { name: "Borrar" }).getAttribute("class")).toBe(
      "md-button filled danger",
    );
    await page.keyboard.press("Enter");
    await expect.poll(answers).toEqual([true]);

    await ask({ titulo: "¿Salir?", confirmar: "Salir" });
    const plain = page.getByRole("dialog", { name: "¿Salir?" });
    await plain.waitFor();
    expect(await plain.locator("p").count()).toBe(0);
    expect(await plain.getByRole("button").allTextContents()).toEqual(["Cancelar", "Salir"]);
    await plain.getByRole("heading").click();
    expect(await plain.count()).toBe(1);
    await plain.getByRole("button", { name: "Cancelar" }).click();
    await expect.poll(answers).toEqual([true, false]);

    await ask({ titulo: "¿Otra vez?", confirmar: "Sí" });
    await page.getByRole("dialog", { name: "¿Otra vez?" }).waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(answers).toEqual([true, false, false]);
    expect(await dialog().count()).toBe(0);
  });

  it("answers a second request made while one is open after the first", async () => {
    await page.evaluate(() => {
      window.kit.confirm({ titulo: "Primera", confirmar: "Uno" });
      window.kit.confirm({ titulo: "Segunda", confirmar: "Dos" });
    });
    await page
      .getByRole("dialog", { name: "Primera" })
      .getByRole("button", { name: "Uno" })
      .click();
    await page
      .getByRole("dialog", { name: "Segunda" })
      .getByRole("button", { name: "Cancelar" })
      .click();
    await expect.poll(answers).toEqual([true, false]);
  });
});

describe("notices", () => {
  const shown = () =>
    page.locator(".aviso").evaluateAll((els) =>
      els.map((el) => ({
        id: Number(el.getAttribute("data-id")),
        className: el.className,
        texto: el.querySelector("strong")?.textContent,
        detalle: el.querySelector("em")?.textContent ?? null,
      })),
    );

  it("stack oldest first and each closes 5 s after it appeared", async () => {
    expect(await page.locator(".avisos").getAttribute("role")).toBe("status");
    expect(await page.locator(".avisos").getAttribute("aria-live")).toBe("polite");
    await page.evaluate(() => window.kit.notify("Punto de guardado marcado"));
    await page.clock.runFor(3000);
    await page.evaluate(() => window.kit.notify("No se pudo exportar", "error", "Disco lleno"));
    await page.evaluate(() => window.kit.notify("Sin detalle", "ok", ""));
    expect(await shown()).toEqual([
      { id: 1, className: "aviso ok", texto: "Punto de guardado marcado", detalle: null },
      { id: 2, className: "aviso error", texto: "No se pudo exportar", detalle: "Disco lleno" },
      { id: 3, className: "aviso ok", texto: "Sin detalle", detalle: null },
    ]);
    await page.clock.runFor(1999);
    expect((await shown()).map((t) => t.id)).toEqual([1, 2, 3]);
    await page.clock.runFor(1);
    await expect.poll(async () => (await shown()).map((t) => t.id)).toEqual([2, 3]);
    // Closing one by hand does not move the others' time.
    await page.locator('.aviso[data-id="3"]').getByRole("button", { name: "Cerrar" }).click();
    await expect.poll(async () => (await shown()).map((t) => t.id)).toEqual([2]);
    await page.clock.runFor(2999);
    expect((await shown()).map((t) => t.id)).toEqual([2]);
    await page.clock.runFor(1);
    await expect.poll(shown).toEqual([]);
    await page.evaluate(() => window.kit.notify("Otra"));
    await expect.poll(async () => (await shown()).map((t) => t.id)).toEqual([4]);
  });
});

describe("the first-run tour", () => {
  it("shows three cards in turn and closes from the last", async () => {
    await page.locator("#recorrido").click();
    const tour = page.getByRole("dialog", { name: "Antes de empezar" });
    const titles: string[] = [];
    for (let i = 0; i < 2; i++) {
      titles.push((await tour.getByRole("heading", { level: 3 }).textContent())!);
      expect(await tour.locator(".pasos .activo").count()).toBe(1);
      expect(await tour.getByRole("button", { name: "Saltar" }).count()).toBe(1);
      await tour.getByRole("button", { name: "Siguiente" }).click();
    }
    titles.push((await tour.getByRole("heading", { level: 3 }).textContent())!);
    expect(titles).toEqual([
      "No hay botón de guardar",
      "Un proyecto, varios formatos",
      "Lo que ves es lo que sale",
    ]);
    expect(await tour.getByRole("button", { name: "Siguiente" }).count()).toBe(0);
    await tour.locator("footer").getByRole("button", { name: "Cerrar" }).click();
    await expect.poll(closes).toEqual(["recorrido"]);
  });

  it("closes from the first card with Saltar and with Escape", async () => {
    await page.locator("#recorrido").click();
    await page.getByRole("button", { name: "Saltar" }).click();
    await page.locator("#recorrido").click();
    await page.getByRole("dialog", { name: "Antes de empezar" }).waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(closes).toEqual(["recorrido", "recorrido"]);
    expect(await dialog().count()).toBe(0);
  });
});
