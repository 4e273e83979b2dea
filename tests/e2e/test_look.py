"""The screens as a musician sees them, at the window's opening size and at its least size.

Each screen is kept as a PNG when VANTILE_JOURNEY_SHOTS names a folder, to be looked at. On
the way the journey checks what a look alone would miss: a project renamed in the editor is
listed under its new name in "Abrir un proyecto…" and in "Recientes" at once.
"""

import os

import editing as e
import test_search as ts
from support import ESCAPE, Journey, screenshot, wait_until

SHOTS = os.environ.get("VANTILE_JOURNEY_SHOTS")

SIZES = [(1280, 800), (900, 600)]
LAYER = "//section[contains(@class,'capas')]//li/span[contains(@class,'nombre') and normalize-space()='%s']"
OPEN_DIALOG = "//dialog[@open][.//h2[normalize-space()='Abrir un proyecto']]"


class Look(Journey):
    # The search journey's fake catalogues and gestures, without its own tests.
    serve = ts.Search.serve
    search = ts.Search.search
    shown = ts.Search.shown
    searches = ts.Search.searches
    screen = ts.Search.screen
    wait_results = ts.Search.wait_results

    def resize(self, width, height):
        self.d.request("POST", self.d.s("/window/rect"), {"width": width, "height": height})
        wait_until(
            "the window at %d × %d" % (width, height),
            lambda: self.d.js("return [innerWidth, innerHeight]") == [width, height],
        )

    def settled_screen(self, name, width, height, page=False):
        # The window's pixels follow its new size a moment after the page does.
        self.d.js("return new Promise((r) => requestAnimationFrame(() => setTimeout(r, 1000)))")
        if not page:
            self.screen("%s-%dx%d" % (name, width, height))
        elif SHOTS:
            # The display was seen to keep a resized window's dialog out of its picture; the
            # page's own picture has it.
            os.makedirs(SHOTS, exist_ok=True)
            screenshot(self.d, os.path.join(SHOTS, "%s-%dx%d.png" % (name, width, height)))

    def shoot(self, name):
        """The screen at each size, back at the first one afterwards."""
        for width, height in SIZES:
            self.resize(width, height)
            self.settled_screen(name, width, height)
        self.resize(*SIZES[0])

    def dialog(self, opener, title, name):
        """Opens a dialog by its button at each size (a modal dialog open across a resize keeps
        its old place on screen for a while), keeps its picture and closes it with Escape."""
        for width, height in SIZES:
            self.resize(width, height)
            opener()
            self.wait_for("//dialog[@open][.//h2[normalize-space()='%s']]" % title)
            self.settled_screen(name, width, height, page=True)
            self.d.keys(ESCAPE)
            self.gone("//dialog[@open]")
        self.resize(*SIZES[0])

    def test_every_screen_at_both_sizes_and_a_rename_in_both_lists(self):
        d = self.d
        self.serve()
        self.app.launch(*self.fake.switches)
        self.skip_tour()
        self.shoot("welcome")
        self.dialog(lambda: d.keys("?"), "Atajos", "shortcuts")

        self.search(ts.QUERY)
        self.wait_results(ts.QUERY)
        self.shoot("search-results")
        # "Cartel" brings the platform badges too.
        templates = ts.DIALOG + "//label[span[normalize-space()='Plantilla']]"
        option = self.wait_for(templates + "//option[normalize-space()='Cartel']")
        d.click(option)
        wait_until("the chosen template", lambda: d.prop(option, "selected"))
        d.click(d.find(ts.RESULTS + "[.//strong[normalize-space()='Luz de agosto']]"))
        wait_until("the card's layers", lambda: {"Portada", "Título", "Plataformas"} <= set(e.layers(self)), 30)
        self.shoot("editor-card")
        for name in ("Portada", "Título", "Plataformas"):
            d.click(self.wait_for(LAYER % name))
            self.wait_for("//*[contains(@class,'panel-derecho')]//*[contains(@class,'inspector')]")
            self.shoot("inspector-" + name.lower())
        d.keys(ESCAPE)
        self.wait_for("//*[contains(@class,'panel-derecho')]//h3[normalize-space()='Fondo']")
        self.shoot("inspector-fondo")
        self.press("Añadir un formato")
        self.wait_for("//*[contains(@class,'elegir-formato')]")
        self.shoot("presets")
        self.press("Añadir un formato")
        self.dialog(lambda: self.press("Exportar"), "Exportar", "export")

        # The open project renamed: both lists say so before anything is written for it.
        e.rename(self, "Verano en la costa")
        self.press("Abrir…")
        self.wait_for(OPEN_DIALOG)
        rows = OPEN_DIALOG + "//ul[contains(@class,'lista-proyectos')]//strong"
        wait_until("the open dialog's list", lambda: d.texts(rows) == ["Verano en la costa"])
        d.keys(ESCAPE)
        self.gone("//dialog[@open]")
        self.press("Volver al inicio")
        recents = "//section[contains(@class,'recientes')]//li//strong"
        wait_until("the recent list", lambda: d.texts(recents) == ["Verano en la costa"])
        self.shoot("welcome-recents")
