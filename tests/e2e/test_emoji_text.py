"""An emoji typed into a text is exported in colour, as the canvas shows it."""

import os
import subprocess

import editing as e
from support import Journey, wait_until

DIALOG = "//dialog[@open][.//h2[normalize-space()='Exportar']]"
DONE = DIALOG + "//div[contains(@class,'md-banner') and contains(@class,'success')]//code"


def orange_pixels(path):
    """Pixels of the flame's oranges and yellows: strongly coloured, red high, blue low."""
    raw = subprocess.run(["convert", path, "rgb:-"], capture_output=True, check=True).stdout
    pixels = zip(raw[0::3], raw[1::3], raw[2::3])
    return sum(1 for r, g, b in pixels if r > 180 and b < 100 and max(r, g, b) - min(r, g, b) > 120)


class EmojiText(Journey):
    def choose(self, field, option_prefix):
        option = self.wait_for(
            DIALOG
            + "//label[contains(@class,'field')][span[normalize-space()='%s']]//option[starts-with(normalize-space(.),'%s')]"
            % (field, option_prefix)
        )
        self.d.click(option)
        wait_until("%s = %s" % (field, option_prefix), lambda: self.d.prop(option, "selected"))

    def export_png(self, folder):
        """Exports the card as a 1080 × 1350 PNG into the folder; returns its path."""
        os.mkdir(folder)
        self.press("Exportar")
        self.wait_for(DIALOG)
        self.choose("Formato y medida", "Feed 1080×1350")
        self.choose("Archivo", "PNG")
        self.app.answer(folder)
        self.press("Elegir carpeta y exportar")
        wait_until("the export", lambda: self.d.find_all(DONE), timeout=90)
        path = self.d.prop(self.d.find(DONE), "title")
        self.d.keys("\ue00c")  # Escape closes the dialog
        self.gone(DIALOG)
        return path

    def test_an_emoji_in_a_text_is_exported_in_colour(self):
        app = self.app
        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.add_text(self, "Ya disponible")
        plain = self.export_png(os.path.join(app.home, "sin emoji"))
        e.replace_text(self, "\U0001f525 Ya disponible")
        flame = self.export_png(os.path.join(app.home, "con emoji"))
        self.assertLess(orange_pixels(plain), 20)
        # A missing glyph would be a box in the text's own colour: no orange at all.
        self.assertGreater(orange_pixels(flame), orange_pixels(plain) + 300)
