// The open dialog with its local list, and the delete dialog's choices and promises.
import type { Page } from "playwright-core";
import { expect, it, vi } from "vitest";
import { openShell, screenshot, shellInChromium } from "./support";

// A real browser on a shared machine: slow, but not stuck.
vi.setConfig({ testTimeout: 90_000 });

const shell = shellInChromium();

const VERANO = "/home/ana/Trabajo/Sencillos/verano.vantile";
const WORKSPACE =
  "Se borra lo que hay dentro de la app, que es lo que recibe cada edición. No hay papelera: esto no vuelve.";
const TOTAL = "Se va de todas partes: el proyecto deja de existir en este dispositivo";

const PROJECTS = [
  { name: "Solo app" },
  { name: "Dos copias", file: VERANO, recent: { kind: "local" as const, path: VERANO } },
  { name: "En la nube", noWorkspace: true, recent: { kind: "drive" as const, fileId: "f-9" } },
  { name: "Perdido", noWorkspace: true, recent: { kind: "workspace" as const } },
];

const texts = (page: Page, selector: string) =>
  page.locator(selector).evaluateAll((els) => els.map((e) => (e.textContent ?? "").trim()));

async function openDialog(page: Page) {
  await page.getByRole("button", { name: "Abrir…" }).click();
  const dialog = page.getByRole("dialog", { name: "Abrir un proyecto" });
  await dialog.locator(".lista-proyectos, .vacio, .md-banner").first().waitFor();
  return dialog;
}

/** What the delete dialog shows: tiles, consequences, banner and the button. */
async function deleteView(page: Page) {
  const dialog = page.getByRole("dialog", { name: /^Eliminar «/ });
  await dialog.waitFor();
  return dialog.evaluate((d) => ({
    tiles: [...d.querySelectorAll(".sitio")].map((t) => [
      t.textContent,
      t.classList.contains("marcado"),
    ]),
    consequences: [...d.querySelectorAll(".consecuencias li")].map((li) => li.textContent),
    banner: d.querySelector(".md-banner.error")?.textContent ?? null,
    button: (() => {
      const b = d.querySelector("footer .filled") as HTMLButtonElement;
      return [b.textContent, b.disabled, b.classList.contains("danger")];
    })(),
  }));
}

async function askToDelete(page: Page, name: string) {
  await page.getByRole("button", { name: `Eliminar «${name}»` }).click();
  return deleteView(page);
}

it("lists this computer's projects with their copies, and opens one", async () => {
  const { page, problems } = await openShell(shell, { projects: PROJECTS });
  const dialog = await openDialog(page);
  await screenshot(page, "open-dialog");
  expect(await texts(page, "dialog [role=tab]")).toEqual(["Este equipo", "Drive"]);
  expect(
    await dialog
      .locator("[role=tab]")
      .evaluateAll((t) => t.map((e) => e.getAttribute("aria-selected"))),
  ).toEqual(["true", "false"]);
  expect(await texts(page, "dialog .cuerpo > .md-button")).toEqual(["Buscar un archivo .vantile…"]);
  const rows = await dialog.locator(".lista-proyectos li").evaluateAll((lis) =>
    lis.map((li) => {
      const b = li.querySelector(".md-list-item") as HTMLButtonElement;
      return {
        name: li.querySelector("strong")!.textContent,
        badges: [...li.querySelectorAll(".donde")].map((x) => x.textContent),
        title: b.title,
        disabled: b.disabled,
        remove: li.querySelector(".md-icon-button")!.getAttribute("aria-label"),
      };
    }),
  );
  // In the inventory's order: workspaces first.
  expect(rows).toEqual([
    {
      name: "Dos copias",
      badges: ["En la app", "Archivo"],
      title: VERANO,
      disabled: false,
      remove: "Eliminar «Dos copias»",
    },
    {
      name: "Solo app",
      badges: ["En la app"],
      title: "Solo app",
      disabled: false,
      remove: "Eliminar «Solo app»",
    },
    { name: "Perdido", badges: [], title: "Perdido", disabled: true, remove: "Eliminar «Perdido»" },
    {
      name: "En la nube",
      badges: ["Drive · sin conexión"],
      title: "En la nube",
      disabled: false,
      remove: "Eliminar «En la nube»",
    },
  ]);
  await dialog
    .locator(".lista-proyectos li", { hasText: "Solo app" })
    .locator(".md-list-item")
    .click();
  await dialog.waitFor({ state: "detached" });
  await expect
    .poll(() =>
      page
        .getByRole("textbox", { name: "Nombre del proyecto" })
        .inputValue()
        .catch(() => null),
    )
    .toBe("Solo app");
  expect(problems).toEqual([]);
  await page.close();
});

it("lets the user choose which copies go, and says what each will do", async () => {
  const { page } = await openShell(shell, { projects: PROJECTS });
  await openDialog(page);

  expect(await askToDelete(page, "Solo app")).toEqual({
    tiles: [["En la app", true]],
    consequences: [WORKSPACE],
    banner: `${TOTAL}.`,
    button: ["Eliminar", false, true],
  });
  expect(await texts(page, "dialog dialog p.muted")).toEqual([
    "Elige de dónde se quita. Lo que dejes sin marcar se queda.",
  ]);
  await page.keyboard.press("Escape");
  await page.getByRole("dialog", { name: /^Eliminar «/ }).waitFor({ state: "detached" });
  expect(await page.getByRole("dialog", { name: "Abrir un proyecto" }).count()).toBe(1);

  expect(await askToDelete(page, "Dos copias")).toEqual({
    tiles: [
      ["En la app", true],
      ["Archivo", true],
    ],
    consequences: [WORKSPACE, "Se borra el archivo …/Sencillos/verano.vantile."],
    banner: `${TOTAL}.`,
    button: ["Eliminar", false, true],
  });
  await screenshot(page, "delete-dialog");
  const dialog = page.getByRole("dialog", { name: "Eliminar «Dos copias»" });
  expect(await dialog.locator(".sitio", { hasText: "Archivo" }).getAttribute("title")).toBe(VERANO);
  await dialog.locator(".sitio", { hasText: "Archivo" }).click();
  expect(await deleteView(page)).toEqual({
    tiles: [
      ["En la app", true],
      ["Archivo", false],
    ],
    consequences: [WORKSPACE],
    banner: null,
    button: ["Eliminar", false, false],
  });
  await dialog.locator(".sitio", { hasText: "En la app" }).click();
  expect(await deleteView(page)).toEqual({
    tiles: [
      ["En la app", false],
      ["Archivo", false],
    ],
    consequences: [],
    banner: null,
    button: ["No hay nada marcado", true, false],
  });
  await dialog.getByRole("button", { name: "Cancelar" }).click();
  await dialog.waitFor({ state: "detached" });

  // Signed out, nothing can reach Drive's trash, and the dialog does not say it will.
  expect(await askToDelete(page, "En la nube")).toEqual({
    tiles: [["Drive", true]],
    consequences: [
      "No has iniciado sesión en Google: el archivo de Drive no se toca, solo se olvida en este equipo.",
    ],
    banner: `${TOTAL}.`,
    button: ["Eliminar", false, true],
  });
  await page.keyboard.press("Escape");

  expect(await askToDelete(page, "Perdido")).toEqual({
    tiles: [],
    consequences: [],
    banner: `${TOTAL}.`,
    // No copy listed: the deletion is both total and empty.
    button: ["No hay nada marcado", true, true],
  });
  await page.close();
});

it("deletes the chosen copies and lists what is left", async () => {
  const { page } = await openShell(shell, { projects: PROJECTS });
  const dialog = await openDialog(page);
  await askToDelete(page, "Dos copias");
  const confirm = page.getByRole("dialog", { name: "Eliminar «Dos copias»" });
  await confirm.locator(".sitio", { hasText: "En la app" }).click();
  await confirm.getByRole("button", { name: "Eliminar" }).click();
  await confirm.waitFor({ state: "detached" });
  // The file went; the workspace copy stays.
  await expect
    .poll(() =>
      dialog
        .locator(".lista-proyectos li", { hasText: "Dos copias" })
        .locator(".donde")
        .allTextContents(),
    )
    .toEqual(["En la app"]);
  expect(await page.evaluate((p) => window.__fake.files.read(p), VERANO)).toBeNull();
  await page.close();
});

it("shows a failed inventory with a retry instead of loading for ever", async () => {
  const { page } = await openShell(shell, { projects: PROJECTS });
  await page.evaluate(() =>
    window.__fake.failWhen((c) => c.key === "plugin:fs|read_dir", "el disco no responde"),
  );
  const dialog = await openDialog(page);
  const banner = dialog.locator(".md-banner.error");
  expect(await banner.locator(".md-mensaje").textContent()).toBe(
    "No se pudo leer la lista de proyectos. el disco no responde",
  );
  expect(await dialog.getByText("Cargando…").count()).toBe(0);
  await banner.getByRole("button", { name: "Reintentar" }).click();
  await dialog.locator(".lista-proyectos li").nth(3).waitFor();
  expect(await banner.count()).toBe(0);
  await page.close();
});
