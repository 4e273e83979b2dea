"""Export stills and animated GIFs of several formats into a folder the user picks."""

import os
import re
import subprocess

import editing as e
from support import CONTROL, Journey, wait_until

NAME = "Mi single: versión 2"
FILE_NAME = "Mi single- versión 2"

# preset label, file type, long side typed (or ""), expected size, extension, ImageMagick's name
CASES = [
    ("Portada 3000×3000", "PNG", "", (3000, 3000), "png", "PNG"),
    ("Feed 1080×1350", "JPEG", "", (1080, 1350), "jpg", "JPEG"),
    ("Enlace 1200×628", "WEBP", "", (1200, 628), "webp", "WEBP"),
    # Animations kept small: every frame is painted and encoded on this machine's two cores.
    ("Post cuadrado 1080×1080", "GIF", "240", (240, 240), "gif", "GIF"),
    ("Stories 1080×1920", "GIF", "320", (180, 320), "gif", "GIF"),
]


def identify(path):
    out = subprocess.run(
        ["identify", "-format", "%m %w %h\n", path], capture_output=True, text=True, check=True
    ).stdout.split("\n")
    return [line for line in out if line]


class Export(Journey):
    def choose(self, field, option_prefix):
        option = self.wait_for(
            "//label[contains(@class,'field')][span[normalize-space()='%s']]//option[starts-with(normalize-space(.),'%s')]"
            % (field, option_prefix)
        )
        self.d.click(option)
        wait_until("%s = %s" % (field, option_prefix), lambda: self.d.prop(option, "selected"))

    def test_stills_and_gifs_are_written_with_their_sizes_and_names(self):
        app, d = self.app, self.d
        out = os.path.join(app.home, "Exportaciones")
        os.mkdir(out)
        app.launch()
        self.skip_tour()
        e.blank_project(self)
        e.rename(self, NAME)
        e.add_text(self, "Ya disponible")
        e.add_sticker(self, "fuego", "Fuego")

        self.press("Exportar")
        dialog = "//dialog[@open][.//h2[normalize-space()='Exportar']]"
        self.wait_for(dialog)
        size_field = self.wait_for(
            dialog + "//label[span[normalize-space()='Lado mayor en píxeles (opcional)']]//input"
        )
        written = []
        for preset, kind, side, (w, h), ext, magick in CASES:
            with self.subTest(preset=preset, kind=kind):
                self.choose("Formato y medida", preset)
                self.choose("Archivo", kind)
                d.click(size_field)
                d.keys((CONTROL, "a"), "\ue017")
                if side:
                    d.type(size_field, side)
                summary = self.wait_for(dialog + "//p[contains(@class,'muted')][contains(.,'sin comprimir')]")
                wait_until(
                    "the size line", lambda: d.text(summary).startswith("%d × %d" % (w, h))
                )
                path = os.path.join(out, "%s %dx%d.%s" % (FILE_NAME, w, h, ext))
                app.answer(out)
                self.press("Elegir carpeta y exportar")
                label = "Exportaciones/%s" % os.path.basename(path)
                done = dialog + "//div[contains(@class,'md-banner') and contains(@class,'success')]//code"
                wait_until(
                    "the export of %s" % label,
                    lambda: any(d.prop(c, "title") == path for c in d.find_all(done))
                    or self.export_error(dialog),
                    timeout=90,
                )
                self.assertTrue(os.path.exists(path), os.listdir(out))
                self.assertEqual(d.text(d.find(done)), label)
                frames = identify(path)
                self.assertEqual(frames[0], "%s %d %d" % (magick, w, h))
                if kind == "GIF":
                    info = subprocess.run(
                        ["gifsicle", "--info", path], capture_output=True, text=True, check=True
                    ).stdout
                    self.assertRegex(info, r"\b20 images\b")  # 2 s at 10 fps
                    self.assertIn("logical screen %dx%d" % (w, h), info)
                    self.assertIn("loop forever", info)
                    self.assertEqual(len(frames), 20)
                    delays = re.findall(r"delay (\S+)s", info)
                    self.assertEqual(set(delays), {"0.10"})
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(6), b"GIF89a")
                written.append(os.path.basename(path))
        self.assertEqual(sorted(os.listdir(out)), sorted(written))

    def export_error(self, dialog):
        errors = self.d.find_all(dialog + "//div[contains(@class,'md-banner') and contains(@class,'error')]")
        if errors:
            raise RuntimeError("the export failed: %s" % self.d.prop(errors[0], "textContent"))
        return False
