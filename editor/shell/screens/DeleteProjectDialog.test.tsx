import { renderToStaticMarkup } from "react-dom/server";
import type { InventoryEntry } from "../../project";
import { DeleteProjectDialog } from "./DeleteProjectDialog";

const FILE = "D:\\Trabajo\\Sencillos\\verano.vantile";
const WORKSPACE =
  "Se borra lo que hay dentro de la app, que es lo que recibe cada edición. No hay papelera: esto no vuelve.";
const LOCAL = "Se borra el archivo …/Sencillos/verano.vantile.";
const TRASH = "Va a la papelera de Google Drive, donde se recupera durante 30 días.";
const FORGET =
  "No has iniciado sesión en Google: el archivo de Drive no se toca, solo se olvida en este equipo.";
const TOTAL = "Se va de todas partes: el proyecto deja de existir en este dispositivo";

const entry = (copies: Partial<InventoryEntry["copies"]>): InventoryEntry => ({
  projectId: "p1",
  name: "Verano",
  updatedAt: "2026-12-16T09:00:00.000Z",
  openedAt: null,
  copies: { workspace: true, localPath: null, driveFileId: null, ...copies },
  driveUnverified: false,
});

const textOf = (html: string) => html.replace(/<[^>]+>/g, "").replace(/&amp;/g, "&");

/** The dialog as it first shows, every box ticked: its tiles, consequences and banner. */
function firstView(e: InventoryEntry, hayCuenta: boolean) {
  const html = renderToStaticMarkup(
    <DeleteProjectDialog
      entry={e}
      busy={false}
      hayCuenta={hayCuenta}
      onClose={() => {}}
      onEliminar={() => {}}
    />,
  );
  const all = (re: RegExp) => [...html.matchAll(re)].map((m) => textOf(m[1]!));
  return {
    tiles: all(/<label class="md-state sitio marcado"[^>]*>(.*?)<\/label>/g),
    consequences: all(/<li>(.*?)<\/li>/g),
    banner: all(/<div class="md-banner error">(.*?)<\/div>/g)[0] ?? null,
  };
}

describe("the delete dialog of a project with every copy", () => {
  const three = entry({ localPath: FILE, driveFileId: "f1" });

  it.each([
    [
      "signed in: Drive's trash keeps it",
      true,
      [WORKSPACE, LOCAL, TRASH],
      `${TOTAL} y solo se podrá recuperar de la papelera de Drive.`,
    ],
    ["signed out: the Drive file is left alone", false, [WORKSPACE, LOCAL, FORGET], `${TOTAL}.`],
  ])("%s", (_, hayCuenta, consequences, banner) => {
    expect(firstView(three, hayCuenta)).toEqual({
      tiles: ["En la app", "Archivo", "Drive"],
      consequences,
      banner,
    });
  });
});
