// The editor screen's frame and the root screen's hold on the window: the top bar, saving,
// keys, drops, project files handed over by the host and the close request.
import type { Page } from "playwright-core";
import { expect, it, vi } from "vitest";
import { openShell, screenshot, shellInChromium, slowHost } from "./support";

// A real browser on a shared machine: slow, but not stuck.
vi.setConfig({ testTimeout: 90_000 });

const shell = shellInChromium();

const SINGLE = "/home/ana/Proyectos/single.vantile";
const OTRO = "/home/ana/Proyectos/otro.vantile";
const FILES = [
  { name: "Single", file: SINGLE, noWorkspace: true },
  { name: "Otro", file: OTRO, noWorkspace: true },
];

const nameField = (page: Page) => page.getByRole("textbox", { name: "Nombre del proyecto" });

async function blankProject(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Empezar en blanco" }).click();
  await page.locator(".workspace").waitFor();
}

const hostEvent = (page: Page, event: string, payload: unknown = null) =>
  page.evaluate(([e, p]) => window.__fake.emitHostEvent(e as string, p), [event, payload] as const);

const grantedImages = (page: Page) =>
  page.evaluate(() => window.__fake.callsTo("allow_image_file").map((c) => c.args.path));

it("shows the editor's top bar with its tooltips, key hints and save menu", async () => {
  const { page, problems } = await openShell(shell);
  await blankProject(page);
  const bar = page.locator(".titlebar");
  const controls = await bar.locator("button, input").evaluateAll((els) =>
    els.map((e) => ({
      label:
        e.getAttribute("aria-label") ??
        (e.tagName === "INPUT" ? (e as HTMLInputElement).value : null),
      text: e.tagName === "INPUT" ? null : (e.textContent ?? "").trim(),
      title: e.getAttribute("title"),
      disabled: (e as HTMLButtonElement).disabled,
    })),
  );
  expect(controls).toEqual([
    { label: "Volver al inicio", text: "", title: "Volver al inicio", disabled: false },
    { label: "Nombre del proyecto", text: null, title: "Sin título", disabled: false },
    { label: null, text: "Nuevo", title: null, disabled: false },
    { label: null, text: "Abrir…", title: null, disabled: false },
    { label: "Deshacer", text: "", title: "Deshacer  ⌘Z", disabled: true },
    { label: "Rehacer", text: "", title: "Rehacer  ⇧⌘Z", disabled: true },
    { label: null, text: "Exportar", title: null, disabled: false },
    { label: null, text: "Guardar", title: "Guardar  ⌘S", disabled: true },
    { label: "Más formas de guardar", text: "", title: null, disabled: false },
  ]);
  expect(await nameField(page).inputValue()).toBe("Sin título");
  const more = bar.getByRole("button", { name: "Más formas de guardar" });
  expect(await more.getAttribute("aria-haspopup")).toBe("menu");
  await more.click();
  expect(await more.getAttribute("aria-expanded")).toBe("true");
  const menu = bar.getByRole("menu");
  expect(
    await menu.locator("button").evaluate((b) => [...b.children].map((c) => c.textContent)),
  ).toEqual(["", "Guardar como…", "⇧⌘S"]);
  await screenshot(page, "save-menu");
  await page.keyboard.press("Escape");
  await menu.waitFor({ state: "detached" });
  await more.click();
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  await menu.waitFor({ state: "detached" });
  expect(problems).toEqual([]);
  await page.close();
});

it("renames only on a real change, and Escape puts the name back", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  const undo = page.getByRole("button", { name: "Deshacer" });
  await nameField(page).focus();
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  expect(await undo.isDisabled()).toBe(true);
  await nameField(page).fill("Verano");
  await nameField(page).press("Enter");
  await expect.poll(() => nameField(page).getAttribute("title")).toBe("Verano");
  expect(await undo.isDisabled()).toBe(false);
  await nameField(page).fill("Otra cosa");
  await nameField(page).press("Escape");
  expect(await nameField(page).inputValue()).toBe("Verano");
  // One rename in the history: a single undo goes back to the first name.
  await undo.click();
  await expect.poll(() => nameField(page).inputValue()).toBe("Sin título");
  await page.close();
});

it("shows the busy bar for work that lasts, not for an undo that ends at once", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  await nameField(page).fill("Verano");
  await nameField(page).press("Enter");
  const undo = page.getByRole("button", { name: "Deshacer" });
  await expect.poll(() => undo.isDisabled()).toBe(false);
  // When the undo was pressed, and when a bar first showed after that.
  await page.evaluate(() => {
    const w = window as unknown as { __pressed: number | null; __bar: number | null };
    w.__pressed = null;
    w.__bar = null;
    addEventListener("pointerdown", () => (w.__pressed ??= performance.now()), true);
    new MutationObserver(() => {
      if (w.__pressed !== null && document.querySelector(".ocupado")) {
        w.__bar ??= performance.now() - w.__pressed;
      }
    }).observe(document.body, { childList: true, subtree: true });
  });
  await undo.click();
  await expect.poll(() => nameField(page).inputValue()).toBe("Sin título");
  await page.waitForTimeout(400);
  // None, unless the undo itself lasted (a loaded machine): then not before 200 ms.
  const bar = await page.evaluate(() => (window as unknown as { __bar: number | null }).__bar);
  expect(bar === null || bar >= 190, `bar after ${bar} ms`).toBe(true);
  // A host that answers slowly: the redo's write takes seconds, and the bar says so meanwhile.
  await slowHost(page, 1500);
  await page.getByRole("button", { name: "Rehacer" }).click();
  const busy = page.getByRole("progressbar", { name: "Trabajando" });
  await busy.waitFor();
  await busy.waitFor({ state: "detached" });
  expect(await nameField(page).inputValue()).toBe("Verano");
  await page.close();
});

it("asks where to keep a never-saved project, then marks save points", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  await nameField(page).fill("Verano");
  await nameField(page).press("Enter");
  const save = page.locator(".boton-partido .principal");
  await expect.poll(() => save.isDisabled()).toBe(false);
  await save.click();
  const dialog = page.getByRole("dialog", { name: "¿Dónde guardo este proyecto?" });
  await dialog.waitFor();
  await screenshot(page, "save-destination");
  expect(await dialog.locator(".cuerpo > p").textContent()).toBe(
    "Los cambios ya se están guardando en este equipo mientras trabajas. Esto es dónde va a vivir el proyecto para poder volver a él.",
  );
  const choices = await dialog.locator(".opcion").evaluateAll((els) =>
    els.map((e) => ({
      title: e.querySelector("strong")!.textContent,
      text: e.querySelector("span")!.textContent,
      disabled: (e as HTMLButtonElement).disabled,
    })),
  );
  expect(choices).toEqual([
    {
      title: "En mi Google Drive",
      text: "Se sube solo con cada cambio y lo abres en el móvil. Se abrirá el navegador para iniciar sesión.",
      disabled: false,
    },
    {
      title: "En este equipo",
      text: "Un archivo .vantile en la carpeta que elijas. Si pierdes el equipo, pierdes el proyecto.",
      disabled: false,
    },
  ]);
  await page.evaluate(async () => {
    await window.__fake.files.mkdir("/home/ana", true);
    window.__fake.dialogAnswers.push("/home/ana/verano.vantile");
  });
  await dialog.getByRole("button", { name: /En este equipo/ }).click();
  await page.locator(".aviso", { hasText: "Guardado en este equipo" }).waitFor();
  await expect.poll(() => save.isDisabled()).toBe(true);
  expect(
    await page.evaluate(
      async () => (await window.__fake.files.read("/home/ana/verano.vantile"))?.length,
    ),
  ).toBeGreaterThan(0);
  // Now the project has a home: the save key marks a point at once.
  await nameField(page).fill("Verano 2");
  await nameField(page).press("Enter");
  await expect.poll(() => save.isDisabled()).toBe(false);
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  await page.keyboard.press("Control+s");
  await page.locator(".aviso", { hasText: "Punto de guardado marcado" }).waitFor();
  expect(await page.getByRole("dialog").count()).toBe(0);
  await page.close();
});

it("zooms with Control and the keys, except while typing in a field", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  const zoom = () =>
    page.locator(".artboard").evaluate((e) => (e as HTMLElement).style.getPropertyValue("--zoom"));
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  await page.keyboard.press("Control+=");
  await page.keyboard.press("Control+=");
  await expect.poll(zoom).toBe("1.5");
  await page.keyboard.press("Control+-");
  await expect.poll(zoom).toBe("1.25");
  await nameField(page).focus();
  await page.keyboard.press("Control+0");
  await page.keyboard.type("?");
  expect(await zoom()).toBe("1.25");
  expect(await page.getByRole("dialog").count()).toBe(0);
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  await page.keyboard.press("Control+0");
  await expect.poll(zoom).toBe("1");
  await page.close();
});

it.each([
  ["two project files open the first", [SINGLE, OTRO], "Single", []],
  [
    "a project file among images opens it and adds no image",
    ["/a/x.png", OTRO, "/a/y.jpg", "/a/z.gif"],
    "Otro",
    [],
  ],
])("takes a drop: %s", async (_what, paths, opened, images) => {
  const { page } = await openShell(shell, { projects: FILES });
  await hostEvent(page, "vantile://drag-drop", { type: "drop", paths, position: { x: 10, y: 10 } });
  await expect
    .poll(() =>
      nameField(page)
        .inputValue()
        .catch(() => null),
    )
    .toBe(opened);
  expect(await grantedImages(page)).toEqual(images);
  await page.close();
});

it("ignores images dropped with no project open, and adds them to the project behind the welcome screen", async () => {
  const { page } = await openShell(shell);
  const drop = {
    type: "drop",
    paths: ["/a/1.png", "/a/notas.txt", "/a/2.WEBP"],
    position: { x: 600, y: 400 },
  };
  await hostEvent(page, "vantile://drag-drop", drop);
  await hostEvent(page, "vantile://drag-over", { type: "over", position: { x: 1, y: 1 } });
  await page.waitForTimeout(300);
  expect(await grantedImages(page)).toEqual([]);
  expect(await page.locator(".workspace").count()).toBe(0);
  await blankProject(page);
  await page.getByRole("button", { name: "Volver al inicio" }).click();
  await page.locator(".bienvenida").waitFor();
  await hostEvent(page, "vantile://drag-drop", drop);
  await expect.poll(() => grantedImages(page)).toEqual(["/a/1.png", "/a/2.WEBP"]);
  await page.close();
});

it("opens the project the host hands over at start and on each later request", async () => {
  const { page } = await openShell(shell, { projects: FILES, pendingOpen: SINGLE });
  await expect
    .poll(() =>
      nameField(page)
        .inputValue()
        .catch(() => null),
    )
    .toBe("Single");
  // A request with nothing pending changes nothing; a newer path replaces the open project.
  await hostEvent(page, "project-open-requested");
  await page.evaluate((p) => {
    window.__fake.pendingOpen = p;
  }, OTRO);
  await hostEvent(page, "project-open-requested");
  await expect.poll(() => nameField(page).inputValue()).toBe("Otro");
  expect(await page.evaluate(() => window.__fake.callsTo("take_pending_open").length)).toBe(3);
  await page.close();
});

it("closes the window at once when no upload is pending", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  await expect
    .poll(() => page.evaluate(() => window.__fake.listenerCount("vantile://close-requested")))
    .toBe(1);
  await hostEvent(page, "vantile://close-requested");
  await expect.poll(() => page.evaluate(() => window.__fake.destroyedWindows)).toEqual(["main"]);
  await page.close();
});

it("shows the welcome screen again from the back button without closing the project", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  await page.getByRole("button", { name: "Volver al inicio" }).click();
  await page.locator(".bienvenida").waitFor();
  expect(await page.locator(".titlebar .marca").textContent()).toBe("Vantile");
  // A failure of the open project's action shows in the banner, headline first and in bold.
  await hostEvent(page, "vantile://drag-drop", { type: "drop", paths: ["/no/existe.png"] });
  const banner = page.locator("header .md-banner.error");
  await banner.waitFor();
  const headline = (await banner.locator("strong").textContent()) ?? "";
  expect(headline).not.toBe("");
  expect((await banner.textContent())?.startsWith(`${headline} `)).toBe(true);
  expect(await page.locator(".workspace").count()).toBe(0);
  await page.close();
});

it("writes the edit still held back for merging before the window closes", async () => {
  const { page } = await openShell(shell);
  await blankProject(page);
  await page.getByRole("button", { name: "Añadir elemento" }).click();
  await page.getByRole("menuitem", { name: /^Texto/ }).click();
  await page.locator(".inspector").waitFor();
  // Record the history as it stands when the window is destroyed.
  await page.evaluate(() => {
    const fake = window.__fake;
    const invoke = fake.invoke.bind(fake);
    fake.invoke = async (key, args, options) => {
      if (key === "plugin:window|destroy") {
        const root = `${fake.appLocalData}/projects`;
        const [dir] = await fake.files.list(root);
        const log = await fake.files.read(`${root}/${dir.name}/history.ndjson`);
        (window as unknown as { atClose: string }).atClose = new TextDecoder().decode(log!);
      }
      return invoke(key, args, options);
    };
  });
  // Off any control, so the arrow goes to the canvas's keys.
  await page.locator(".boards").click({ position: { x: 5, y: 5 } });
  // A nudge merges with the next one for a moment, so it is held back from the log.
  await page.keyboard.press("ArrowRight");
  await hostEvent(page, "vantile://close-requested");
  await expect.poll(() => page.evaluate(() => window.__fake.destroyedWindows)).toEqual(["main"]);
  const lines = await page.evaluate(() =>
    (window as unknown as { atClose: string }).atClose
      .trim()
      .split("\n")
      .map((l) => JSON.parse(l).op?.type ?? JSON.parse(l).type),
  );
  expect(lines.length).toBeGreaterThanOrEqual(2);
  expect(JSON.stringify(lines)).toContain("element.update");
  await page.close();
});

it("opens the export and cover import dialogs from the editor", async () => {
  const { page, problems } = await openShell(shell);
  await blankProject(page);
  await page.getByRole("button", { name: "Exportar" }).click();
  const exporting = page.locator("dialog.dialogo");
  await exporting.waitFor();
  await screenshot(page, "export-dialog");
  await page.keyboard.press("Escape");
  await exporting.waitFor({ state: "detached" });
  await page.getByRole("button", { name: "Importar portada…" }).click();
  const importing = page.getByRole("dialog", { name: "Importar una portada" });
  await importing.waitFor();
  await page.keyboard.press("Escape");
  await importing.waitFor({ state: "detached" });
  expect(problems).toEqual([]);
  await page.close();
});

it("shows a failed open in the error banner until the next action succeeds", async () => {
  const { page } = await openShell(shell, { pendingOpen: "/home/ana/falta.vantile" });
  const banner = page.locator(".app > header > .md-banner.error");
  await banner.waitFor();
  // The headline in bold, one space, then the detail with the failure's own message.
  expect(await banner.locator("strong").textContent()).toBe("Algo ha fallado");
  const text = (await banner.textContent()) ?? "";
  expect(text.startsWith("Algo ha fallado ")).toBe(true);
  expect(text.endsWith("(no existe el archivo: /home/ana/falta.vantile)")).toBe(true);
  // Nothing opened; the next action that succeeds clears the banner.
  expect(await page.locator(".hoja .bienvenida").count()).toBe(1);
  await blankProject(page);
  await banner.waitFor({ state: "detached" });
  await page.close();
});

it("shows a drag's position live in the inspector, and the layers act on where it ended", async () => {
  const { page, problems } = await openShell(shell);
  await blankProject(page);
  await page.getByRole("button", { name: "Añadir elemento" }).click();
  await page.getByRole("menuitem", { name: "Rectángulo" }).click();
  const x = page.locator(".inspector").getByLabel("X", { exact: true });
  const before = Number(await x.inputValue());
  const r = (await page.locator(".lienzo canvas").boundingBox())!;
  const [cx, cy] = [r.x + r.width / 2, r.y + r.height / 2];
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.mouse.move(cx + r.width * 0.1, cy, { steps: 4 });
  // Still dragging: the field follows the element.
  await expect.poll(async () => Number(await x.inputValue())).toBeGreaterThan(before + 5);
  await page.mouse.move(cx + r.width * 0.2, cy, { steps: 4 });
  await page.mouse.up();
  const dragged = Number(await x.inputValue());
  expect(dragged).toBeGreaterThan(before + 15);
  // A panel beside the canvas edits the element as the drag left it, not as it found it.
  await page.getByRole("button", { name: /^Bloquear / }).click();
  await page.getByRole("button", { name: /^Desbloquear / }).waitFor();
  expect(Number(await x.inputValue())).toBe(dragged);
  const undo = page.getByRole("button", { name: "Deshacer" });
  await undo.click();
  await page.getByRole("button", { name: /^Bloquear / }).waitFor();
  expect(Number(await x.inputValue())).toBe(dragged);
  // The whole drag is one step.
  await undo.click();
  await expect.poll(async () => Number(await x.inputValue())).toBe(before);
  expect(problems).toEqual([]);
  await page.close();
});
