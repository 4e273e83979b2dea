// The Drive screens in Debian's Chromium over the session controller, the real cloud member and
// an in-page fake of Google: every sync status in the banner and the badge, the three conflict
// choices, the card, the open dialog's Drive tab and the trash confirmation.
import type { Page } from "playwright-core";
import { pageInChromium } from "../../../tests/browser/chromium";

const site = pageInChromium({ root: new URL("./page/", import.meta.url) });
let page: Page;
const problems: string[] = [];

beforeAll(async () => {
  page = await site.context.newPage();
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(site.url);
  await page.waitForFunction(() => window.drive !== undefined);
});

const POLL = { timeout: 15_000, interval: 100 };

const statusKind = () => page.evaluate(() => window.drive.api().drive.status?.kind ?? null);
const untilStatus = (kind: string) => expect.poll(statusKind, POLL).toBe(kind);

/** The banner's classes, its message and its buttons; null when there is none. */
const banner = () =>
  page.evaluate(() => {
    const el = document.querySelector("#banner > div");
    if (!el) return null;
    return {
      className: el.className,
      text: el.querySelector(".md-mensaje")!.textContent,
      buttons: [...el.querySelectorAll("button")].map((b) => b.textContent),
    };
  });

const badge = () =>
  page.evaluate(() => {
    const el = document.querySelector("#badge > .estado-drive");
    if (!el) return null;
    return {
      className: el.className,
      label: el.querySelector(".texto")!.textContent,
      title: el.getAttribute("title"),
      icon: el.querySelector("svg") !== null,
    };
  });

const rename = (name: string) => page.evaluate((n) => window.drive.api().renameProject(n), name);
const click = (scope: string, text: string) =>
  page.locator(scope).getByRole("button", { name: text, exact: true }).click();

describe("Drive screens", () => {
  it("signs in from the card and shows the account with an empty list", async () => {
    const card = page.locator("#card .md-card.drive-panel");
    expect(await card.locator("h2").textContent()).toBe("Google Drive");
    expect(await card.locator("p.muted").textContent()).toBe(
      "Conecta tu cuenta para que los proyectos se guarden solos y se abran en el móvil.",
    );
    await click("#card", "Iniciar sesión");
    await expect.poll(() => card.locator("h2").textContent(), POLL).toBe("En Drive");
    const cuenta = card.locator("header .cuenta");
    await expect.poll(() => cuenta.textContent(), POLL).toBe("ana@example.com");
    expect(await cuenta.getAttribute("title")).toBe("Ana Pérez");
    await expect
      .poll(() => card.locator("p.muted").textContent(), POLL)
      .toBe("Aún no has subido ningún proyecto.");
    expect(await banner()).toBeNull();
    expect(await badge()).toBeNull(); // no project, no status
  });

  it("goes from pending to uploading to synced, the badge folding to its icon after 4 s", async () => {
    await page.evaluate(() => window.drive.hold());
    await page.evaluate(() => window.drive.api().create());
    await expect.poll(badge, POLL).toMatchObject({
      className: "estado-drive info",
      label: "Cambios sin subir",
      title: "Cambios sin subir",
      icon: true,
    });
    expect(await banner()).toBeNull();
    await expect
      .poll(badge, POLL)
      .toMatchObject({ label: "Subiendo a Drive…", className: "estado-drive info" });
    expect(await banner()).toBeNull();
    await page.evaluate(() => window.drive.release());
    await expect.poll(badge, POLL).toMatchObject({
      className: "estado-drive ok",
      label: "Sincronizado con Drive",
    });
    expect(await banner()).toBeNull();
    await expect
      .poll(async () => (await badge())!.className, POLL)
      .toBe("estado-drive ok recogida");
  });

  it("shows offline with a retry, and the retry uploads once Google answers", async () => {
    await page.evaluate(() => (window.drive.google.offline = true));
    await rename("Portada");
    await untilStatus("offline");
    expect(await banner()).toEqual({
      className: "md-banner",
      text: "Reconectando con Drive… Se reintentará solo.",
      buttons: ["Reintentar ahora"],
    });
    // A new label is written out again.
    expect(await badge()).toMatchObject({
      className: "estado-drive info",
      label: "Sin conexión con Drive",
    });
    await page.evaluate(() => (window.drive.google.offline = false));
    await click("#banner", "Reintentar ahora");
    await untilStatus("synced");
    expect(await banner()).toBeNull();
  });

  const conflict = async (remoteName: string, localName: string) => {
    await page.evaluate((n) => window.drive.editElsewhere(n), remoteName);
    await rename(localName);
    await untilStatus("conflict");
  };

  it("stops at a conflict and keeps both versions", async () => {
    await conflict("Portada del móvil", "Portada 2");
    const shown = (await banner())!;
    expect(shown.className).toBe("md-banner error");
    expect(shown.text).toBe(
      "Este proyecto cambió en otro dispositivo Hay dos versiones distintas y no se puede elegir por ti sin arriesgar a perder trabajo. Decide con cuál te quedas.",
    );
    expect(shown.buttons).toEqual([
      "Quedarme con lo de este equipo",
      "Quedarme con lo de Drive",
      "Guardar las dos",
    ]);
    expect(await page.locator("#banner .conflict p.muted").textContent()).toMatch(
      /^La versión de Drive se guardó el .+, \d{2}:\d{2} \(.+\)\.$/,
    );
    expect(await badge()).toMatchObject({
      className: "estado-drive danger",
      label: "Dos versiones distintas",
    });

    const original = await page.evaluate(() => window.drive.fileId());
    await click("#banner", "Guardar las dos");
    await expect
      .poll(() => page.evaluate(() => window.drive.projectFiles().map((f) => f.name)), POLL)
      .toContainEqual(
        expect.stringMatching(
          /^Portada 2 \(copia de este dispositivo \d\d-\d\d \d\d-\d\d\)\.vantile$/,
        ),
      );
    await untilStatus("synced");
    const files = await page.evaluate(() => window.drive.projectFiles());
    expect(
      files
        .filter((f) => !f.trashed)
        .map((f) => f.name)
        .sort(),
    ).toEqual(["Portada 2.vantile", "Portada.vantile"]);
    expect(await page.evaluate(() => window.drive.fileId())).not.toBe(original);
    expect(await page.evaluate(() => window.drive.remoteDocumentName())).toBe("Portada 2");
  });

  it("keeps this device's version", async () => {
    await conflict("Otra cosa", "Portada 3");
    const file = await page.evaluate(() => window.drive.fileId());
    await click("#banner", "Quedarme con lo de este equipo");
    await untilStatus("synced");
    expect(await page.evaluate(() => window.drive.fileId())).toBe(file);
    expect(await page.evaluate(() => window.drive.remoteDocumentName())).toBe("Portada 3");
    expect(await banner()).toBeNull();
  });

  it("keeps Drive's version by opening it again", async () => {
    await conflict("Versión del móvil", "Portada 4");
    await click("#banner", "Quedarme con lo de Drive");
    await expect.poll(() => page.locator("#nombre").textContent(), POLL).toBe("Versión del móvil");
    await untilStatus("synced");
    expect(await badge()).toMatchObject({ label: "Sincronizado con Drive" });
    expect(await banner()).toBeNull();
  });

  it("asks to sign in again when Google no longer takes the session", async () => {
    await page.evaluate(() => window.drive.google.revokeAccess());
    await rename("Portada 5");
    await untilStatus("auth");
    expect(await banner()).toEqual({
      className: "md-banner warn",
      text: "Sesión de Google caducada Hasta que vuelvas a iniciar sesión, este proyecto solo se guarda en este dispositivo.",
      buttons: ["Iniciar sesión en Google"],
    });
    expect(await badge()).toMatchObject({
      className: "estado-drive warning",
      label: "Sesión de Google caducada",
    });
  });

  it("shows the local status after signing out, and signs in again from the banner", async () => {
    await click("#card", "Cerrar sesión");
    await untilStatus("local");
    expect(await banner()).toEqual({
      className: "md-banner warn",
      text: "Solo en este dispositivo Este proyecto no se está copiando a Drive (no has iniciado sesión en Google). Si pierdes el dispositivo, pierdes el proyecto.",
      buttons: ["Iniciar sesión en Google"],
    });
    expect(await badge()).toMatchObject({
      className: "estado-drive warning",
      label: "Solo en este dispositivo",
    });
    expect(await page.locator("#card h2").textContent()).toBe("Google Drive");

    await click("#banner", "Iniciar sesión en Google");
    await expect.poll(() => page.locator("#card h2").textContent(), POLL).toBe("En Drive");
    await expect.poll(badge, POLL).toMatchObject({ label: "Sincronizado con Drive" });
  });

  it("lists Drive projects in the open dialog's tab, opens one and trashes one after asking", async () => {
    await page.evaluate(() => window.drive.showTab(true));
    const rows = page.locator("#tab ul.lista-proyectos > li");
    await expect.poll(() => rows.count(), POLL).toBe(2);
    expect(await page.locator("#tab > p.muted").first().textContent()).toBe("ana@example.com");
    const files = await page.evaluate(() => window.drive.projectFiles().filter((f) => !f.trashed));
    const stem = (name: string) => name.replace(/\.vantile$/, "");
    const names = await rows.locator("strong").allTextContents();
    expect(names.sort()).toEqual(files.map((f) => stem(f.name)).sort());
    expect(await rows.first().locator("em").textContent()).toMatch(/ · /);

    // Trash the file that is not the open project's.
    const openId = await page.evaluate(() => window.drive.fileId());
    const other = stem(files.find((f) => f.id !== openId)!.name);
    await page
      .locator("#tab")
      .getByRole("button", { name: `Eliminar «${other}» de Drive` })
      .click();
    const dialog = page.locator(".dialogo, [role=dialog]").last();
    await expect.poll(() => dialog.textContent(), POLL).toContain(`¿Eliminar «${other}» de Drive?`);
    expect(await dialog.textContent()).toContain(
      "Se manda a la papelera de Google Drive, donde puedes recuperarlo durante 30 días.",
    );
    await dialog.getByRole("button", { name: "Eliminar de Drive", exact: true }).click();
    await expect.poll(() => rows.count(), POLL).toBe(1);
    const trashed = await page.evaluate(() => window.drive.projectFiles().filter((f) => f.trashed));
    expect(trashed.map((f) => f.name)).toEqual([`${other}.vantile`]);
    // The card, with its own list, shows the change after the action.
    await expect.poll(() => page.locator("#card li").count(), POLL).toBe(1);

    // Pressing an entry closes the dialog and opens the Drive version.
    const inDrive = await page.evaluate(() => window.drive.remoteDocumentName());
    await rows.first().locator("button.md-list-item").click();
    await expect.poll(() => page.locator("#tab").count(), POLL).toBe(0);
    await expect.poll(() => page.locator("#nombre").textContent(), POLL).toBe(inDrive);

    // A tab built anew whose listing fails shows Drive's words, not "Cargando…".
    await page.evaluate(() =>
      window.drive.google.scripted.push({
        status: 503,
        body: JSON.stringify({
          error: { message: "Backend Error", errors: [{ reason: "backendError" }] },
        }),
      }),
    );
    await page.evaluate(() => window.drive.showTab(true));
    await expect
      .poll(() => page.locator("#tab p.md-banner.error").textContent(), POLL)
      .toBe("Backend Error");
    expect(await page.locator("#tab").textContent()).not.toContain("Cargando…");
    expect(problems).toEqual([]);
  });
});
