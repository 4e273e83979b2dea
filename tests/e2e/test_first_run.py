"""First run: the tour shows once, the welcome screen lists nothing, the tour is remembered."""

import time

from support import Journey, wait_until

TOUR = "//dialog[@open and .//h2[normalize-space()='Antes de empezar']]"
CARD_TITLES = [
    "No hay botón de guardar",
    "Un proyecto, varios formatos",
    "Lo que ves es lo que sale",
]


class FirstRun(Journey):
    def test_tour_shows_once_over_an_empty_welcome_screen(self):
        app, d = self.app, self.d
        app.launch()
        self.wait_for(TOUR)
        # Nothing recorded before the tour is closed.
        self.assertIsNone((app.store("ajustes.json") or {}).get("recorridoVisto"))
        seen = []
        for i, title in enumerate(CARD_TITLES):
            heading = self.wait_for(TOUR + "//h3")
            wait_until("card %d" % i, lambda: d.text(heading) == title)
            seen.append(d.text(heading))
            if i < len(CARD_TITLES) - 1:
                self.press("Siguiente")
        self.assertEqual(seen, CARD_TITLES)
        self.assertEqual(d.find_all(TOUR + "//button[normalize-space()='Siguiente']"), [])
        self.press("Cerrar")
        self.gone(TOUR)

        # The welcome screen behind it lists no project at all.
        self.wait_for("//h1[normalize-space()='Material para tu lanzamiento']")
        recents = self.wait_for("//section[contains(@class,'recientes')]")
        self.assertIn("Todavía nada", d.text(recents))
        self.assertEqual(d.find_all("//section[contains(@class,'recientes')]//li"), [])
        self.assertTrue(d.enabled(d.find("//button[normalize-space()='Empezar en blanco']")))

        settings = wait_until("ajustes.json", lambda: app.store("ajustes.json"))
        self.assertIs(settings.get("recorridoVisto"), True)
        recents_file = app.store("recents.json")
        self.assertFalse(recents_file and any(recents_file.values()), recents_file)

        # Started again over the same data folder: no tour this time.
        app.kill()
        app.launch()
        self.wait_for("//h1[normalize-space()='Material para tu lanzamiento']")
        self.wait_for("//section[contains(@class,'recientes')]")
        # The tour is asked for as the page starts; give it the time it would need to show.
        time.sleep(1.5)
        self.assertEqual(d.find_all("//dialog[@open]"), [])
        self.assertIs(app.store("ajustes.json").get("recorridoVisto"), True)

    def test_skipping_the_tour_also_remembers_it(self):
        app = self.app
        app.launch()
        self.skip_tour()
        settings = wait_until("ajustes.json", lambda: app.store("ajustes.json"))
        self.assertIs(settings.get("recorridoVisto"), True)
