"""What the canvas shows of a text is what exports: an emoji in colour, and the same line breaks."""

import base64
import os
import subprocess

import editing as e
from support import ELEMENT, Journey, wait_until

DIALOG = "//dialog[@open][.//h2[normalize-space()='Exportar']]"
DONE = DIALOG + "//div[contains(@class,'md-banner') and contains(@class,'success')]//code"


PLATFORM_CHIPS = "//div[@role='group' and @aria-label='Plataformas']/button"


def rgb_of(path, size=None):
    """The picture's pixels as RGB bytes, resized to `size` (width, height) when given."""
    resize = ["-resize", "%dx%d!" % size] if size else []
    return subprocess.run(["convert", path, *resize, "rgb:-"], capture_output=True, check=True).stdout


def worst_tile(a, b, width, tile=12):
    """The largest mean difference of grey levels over the square tiles of two same-size pictures."""
    height = len(a) // 3 // width
    grey = lambda raw, x, y: sum(raw[(y * width + x) * 3 : (y * width + x) * 3 + 3]) / 3
    worst = 0.0
    for ty in range(0, height - tile + 1, tile):
        for tx in range(0, width - tile + 1, tile):
            total = sum(
                abs(grey(a, x, y) - grey(b, x, y))
                for y in range(ty, ty + tile)
                for x in range(tx, tx + tile)
            )
            worst = max(worst, total / tile / tile)
    return worst


def orange_pixels(path):
    """Pixels of the flame's oranges and yellows: strongly coloured, red high, blue low."""
    raw = rgb_of(path)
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

    def export_png(self, folder, preset="Feed 1080×1350"):
        """Exports the card as a PNG of the preset into the folder; returns its path."""
        os.mkdir(folder)
        self.press("Exportar")
        self.wait_for(DIALOG)
        self.choose("Formato y medida", preset)
        self.choose("Archivo", "PNG")
        self.app.answer(folder)
        self.press("Elegir carpeta y exportar")
        wait_until("the export", lambda: self.d.find_all(DONE), timeout=90)
        path = self.d.prop(self.d.find(DONE), "title")
        # Its close button: Escape would also let go of the selected text. The dialog grows and
        # re-centres when the result shows; a click aimed while it moves can miss on a loaded
        # machine, so it is aimed once the button stands still.
        close = self.d.find(DIALOG + "//button[@aria-label='Cerrar']")
        rect = lambda: self.d.request("GET", self.d.s("/element/%s/rect" % close))  # noqa: E731
        last = [None]

        def still():
            now = rect()
            steady, last[0] = now == last[0], now
            return steady

        wait_until("the close button to stand still", still, timeout=20)
        self.d.click(close)
        self.gone(DIALOG)
        return path

    def put_text(self, text):
        """Puts the text into the content field as typing would: WebDriver cannot type an emoji."""
        area = self.wait_for(e.TEXT_AREA)
        self.d.js(
            "const area = arguments[0];"
            " const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;"
            " area.focus(); set.call(area, arguments[1]);"
            " area.dispatchEvent(new Event('input', {bubbles: true}));",
            {ELEMENT: area},
            text,
        )
        wait_until("the text", lambda: self.d.prop(area, "value") == text)

    def test_an_emoji_in_a_text_is_exported_in_colour(self):
        app = self.app
        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.add_text(self, "Ya disponible")
        plain = self.export_png(os.path.join(app.home, "sin emoji"))
        self.put_text("\U0001f525 Ya disponible")
        flame = self.export_png(os.path.join(app.home, "con emoji"))
        self.assertLess(orange_pixels(plain), 20)
        # A missing glyph would be a box in the text's own colour: no orange at all.
        self.assertGreater(orange_pixels(flame), orange_pixels(plain) + 300)

    def test_the_nine_platform_card_breaks_its_names_alike_on_the_canvas_and_in_the_export(self):
        app, d = self.app, self.d
        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.add_from_menu(self, "Plataformas")
        self.wait_for(PLATFORM_CHIPS)
        for chip in d.find_all(PLATFORM_CHIPS + "[@aria-pressed='false']"):
            d.click(chip)
        wait_until("nine platforms", lambda: len(d.find_all(PLATFORM_CHIPS + "[@aria-pressed='true']")) == 9)
        d.click(self.wait_for("//label[span[normalize-space()='Mostrar los nombres']]//input"))
        # Escape, from outside the form: no selection frame over the canvas.
        d.js("document.activeElement.blur();")
        d.keys("\ue00c")
        self.gone("//div[@role='group' and @aria-label='Plataformas']")
        canvas = d.find("//*[contains(@class,'lienzo')]/canvas")
        width, height = d.js(
            "const r = arguments[0].getBoundingClientRect(); return [Math.round(r.width), Math.round(r.height)];",
            {ELEMENT: canvas},
        )
        left, top = d.js(
            "const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left), Math.round(r.top)];",
            {ELEMENT: canvas},
        )
        window = os.path.join(app.home, "ventana.png")
        with open(window, "wb") as f:
            f.write(base64.b64decode(d.request("GET", d.s("/screenshot"))))
        shot = os.path.join(app.home, "lienzo.png")
        subprocess.run(
            ["convert", window, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage", shot],
            check=True,
        )
        # The preset of the canvas's own format, so the export lays out the same artboard.
        preset = "Post cuadrado 1080×1080" if width == height else "Feed 1080×1350"
        exported = self.export_png(os.path.join(app.home, "exportada"), preset)
        # The export resized to the canvas: a name broken differently is a tile of its own.
        worst = worst_tile(rgb_of(shot, (width, height)), rgb_of(exported, (width, height)), width)
        self.assertLess(worst, 40, "the canvas and the export differ in one place")
