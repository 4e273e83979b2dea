"""Edit a new project, save it as a file, close, and start again with that file's path."""

import json
import os

import editing as e
from support import CONTROL, SHIFT, Journey, check_project_file, wait_until

TEXT = "Estreno el viernes"


class SaveAndReopen(Journey):
    def test_a_saved_project_opens_from_the_command_line_as_it_was(self):
        app, d = self.app, self.d
        folder = os.path.join(app.home, "Proyectos")
        os.mkdir(folder)
        path = os.path.join(folder, "verano.vantile")

        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.rename(self, "Verano")
        e.add_text(self, TEXT)
        e.add_sticker(self, "fuego", "Fuego")
        self.assertEqual(e.layers(self), ["Fuego", "Texto"])

        # Undo with the top bar's button, redo with the keys, each one step.
        self.press("Deshacer")
        wait_until("the sticker to go", lambda: e.layers(self) == ["Texto"])
        d.click(d.find("//*[contains(@class,'boards')]"))
        d.keys((CONTROL, SHIFT, "z"))
        wait_until("the sticker back", lambda: e.layers(self) == ["Fuego", "Texto"])
        rows = e.history(self)
        self.assertEqual(rows[:3], ["Rehacer: Añadir Fuego", "Deshacer: Añadir Fuego", "Añadir Fuego"])
        self.assertEqual(rows[-2:], ["Añadir Texto", "Renombrar proyecto"])

        e.save_as(self, path)
        self.wait_file("the project file", path)
        wait_until("the recent entry", lambda: path in json.dumps(app.store("recents.json")))
        self.assertFalse(os.path.exists(path + ".tmp"))

        # The window's close button: the program ends with 0.
        self.assertEqual(app.close_window(), "0")

        names, manifest, document = check_project_file(self, path)
        self.assertEqual(names[:3], ["manifest.json", "document.json", "history.ndjson"])
        self.assertEqual(manifest["schemaVersion"], 6)
        self.assertEqual(manifest["appVersion"], "0.1.3")
        self.assertEqual(document["name"], "Verano")
        kinds = sorted(el["type"] for el in document["elements"])
        self.assertEqual(kinds, ["sticker", "text"])
        self.assertIn(TEXT, [el.get("text") for el in document["elements"]])

        app.launch(path)
        field = self.wait_for(e.NAME_FIELD)
        wait_until("the project's name", lambda: d.prop(field, "value") == "Verano")
        self.assertEqual(e.layers(self), ["Fuego", "Texto"])
        self.assertEqual(e.history(self), rows)
        self.assertEqual(e.text_of_layer(self, "Texto"), TEXT)
        self.assertEqual(d.find_all("//dialog[@open]"), [])
