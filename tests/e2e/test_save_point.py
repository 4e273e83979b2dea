"""Change a colour, drop an image file on the canvas, edit, and go back to a save point."""

import os
import zipfile

import editing as e
from support import CONTROL, Journey, check_project_file, png_bytes, wait_until


def write_png(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(png_bytes([bytes(rgb) * width] * height))


def background(document):
    primary = next(a for a in document["artboards"] if a["id"] == document["primaryArtboardId"])
    return primary["background"]


class SavePoint(Journey):
    def test_a_save_point_brings_back_colour_elements_and_text(self):
        app, d = self.app, self.d
        path = os.path.join(app.home, "portada.vantile")
        image = os.path.join(app.home, "foto grupo.png")
        write_png(image, 48, 32, (10, 200, 30))

        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.rename(self, "Portada")
        e.add_text(self, "Antes")
        e.save_as(self, path)
        self.wait_file("the project file", path)
        _, _, first = check_project_file(self, path)

        # A save point now, from the top bar.
        e.click_empty_canvas(self)
        self.press("Guardar")
        wait_until("the save point", lambda: len(self.save_points()) == 1)

        # Then: a new background colour, an image dropped on the canvas, the text changed.
        e.click_empty_canvas(self)
        hex_field = self.wait_for("//input[@aria-label='Color (hexadecimal)']")
        d.click(hex_field)
        d.keys((CONTROL, "a"))
        d.type(hex_field, "#ff0055")
        e.click_empty_canvas(self)
        e.drop(self, image)
        wait_until("the dropped image", lambda: len(e.layers(self)) == 2)
        self.assertEqual(e.text_of_layer(self, "Texto"), "Antes")
        e.replace_text(self, "Después")

        # Saved, the file holds all of it.
        e.click_empty_canvas(self)
        self.press("Guardar")
        wait_until("two save points", lambda: len(self.save_points()) == 2)
        _, _, changed = check_project_file(self, path)
        self.assertEqual(background(changed).get("color"), "#ff0055")
        kinds = sorted(el["type"] for el in changed["elements"])
        self.assertEqual(kinds, ["image", "text"])
        self.assertIn("Después", [el.get("text") for el in changed["elements"]])
        with zipfile.ZipFile(path) as z:
            assets = [n for n in z.namelist() if n.startswith("assets/")]
            self.assertEqual(len(assets), 1)
            with open(image, "rb") as f:
                self.assertEqual(z.read(assets[0]), f.read())  # stored as imported

        # Back to the first save point: the colour, the elements and the text as they were.
        older = self.save_points()[-1]
        d.click(older)
        self.confirm_if_asked()
        wait_until("the image to go", lambda: e.layers(self) == ["Texto"])
        self.assertEqual(e.text_of_layer(self, "Texto"), "Antes")
        e.click_empty_canvas(self)
        self.press("Guardar")
        wait_until("three save points", lambda: len(self.save_points()) == 3)
        _, _, restored = check_project_file(self, path)
        self.assertEqual(background(restored), background(first))
        self.assertEqual([el["type"] for el in restored["elements"]], ["text"])
        self.assertEqual(restored["elements"][0]["text"], "Antes")
        self.assertEqual(d.find_all("//*[@role='alert']"), [])

    def save_points(self):
        e.history(self)
        return self.d.find_all(
            "//section[contains(@class,'registro')]//li[contains(@class,'punto')]//button[@title='Volver a este punto']"
        )

    def confirm_if_asked(self):
        # Going back may ask first; the danger-styled button confirms.
        try:
            button = wait_until(
                "a confirmation",
                lambda: self.d.find_all("//dialog[@open]//button[contains(@class,'danger')]"),
                timeout=3,
            )[0]
        except AssertionError:
            return
        self.d.click(button)
