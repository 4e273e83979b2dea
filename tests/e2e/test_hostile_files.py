"""Things that are not files, named like ones: nothing waits on them and the window still closes.

A FIFO named like a project on the command line, another dropped on the canvas as an image and
granted through the bridge, and FIFOs and links at the key-value stores' names: each is refused
at once, the program keeps answering, and closing the window ends it with 0 within 5 s.
"""

import os
import time

import editing as e
from support import Journey, png_bytes, wait_until

ALERT = "//*[@role='alert' and contains(@class,'md-banner')]"


class HostileFiles(Journey):
    def invoke(self, key, args=None):
        """Calls the bridge from the page; returns ["ok", value] or ["err", message]."""
        return self.d.run(
            "const done = arguments[2];"
            "window.__VANTILE_IPC__.invoke(arguments[0], arguments[1])"
            ".then(v => done(['ok', v === undefined ? null : v]), e => done(['err', String(e)]));",
            key,
            args or {},
        )

    def closes_quickly(self):
        start = time.time()
        status = self.app.close_window()
        took = time.time() - start
        self.assertEqual(status, "0")
        self.assertLess(took, 5, "the window took %.1f s to close" % took)

    def test_a_fifo_named_as_a_project_or_an_image_is_refused_at_once(self):
        app = self.app
        os.makedirs(app.home, exist_ok=True)
        project = os.path.join(app.home, "disco.vantile")
        image = os.path.join(app.home, "foto.png")
        os.mkfifo(project)
        os.mkfifo(image)
        real = os.path.join(app.home, "de verdad.png")
        with open(real, "wb") as f:
            f.write(png_bytes([b"\x10\x20\x30" * 4] * 4))

        # Named on the command line, the FIFO is refused and the welcome screen stays usable.
        app.launch(project)
        self.skip_tour()
        banner = wait_until("the refusal", lambda: self.d.find(ALERT))
        self.assertIn("es una tubería (FIFO)", self.d.prop(banner, "textContent"))
        e.blank_project(self)

        # Dropped on the canvas: refused with its kind, nothing added.
        e.drop(self, image)
        wait_until(
            "the drop's refusal",
            lambda: any(
                "foto.png" in self.d.prop(b, "textContent") for b in self.d.find_all(ALERT)
            ),
        )
        self.assertEqual(len(e.layers(self)), 0)

        # Through the bridge, each call answers at once and the file service goes on.
        self.assertEqual(
            self.invoke("allow_image_file", {"path": image}),
            ["err", "No se pudo autorizar %s: es una tubería (FIFO)" % image],
        )
        self.assertEqual(self.invoke("allow_image_file", {"path": real}), ["ok", None])
        read = self.d.run(
            "const done = arguments[1];"
            "window.__VANTILE_IPC__"
            ".invoke('plugin:fs|read_file', {path: arguments[0], options: {}})"
            ".then(b => done(['ok', new Uint8Array(b).length]), e => done(['err', String(e)]));",
            real,
        )
        self.assertEqual(read[0], "ok")
        self.assertGreater(read[1], 0)
        self.closes_quickly()

    def test_fifos_and_links_at_the_stores_names_do_not_hold_the_program(self):
        app = self.app
        os.makedirs(app.data_dir, exist_ok=True)
        os.mkfifo(os.path.join(app.data_dir, "ajustes.json"))
        os.symlink("/dev/zero", os.path.join(app.data_dir, "recents.json"))
        os.mkfifo(os.path.join(app.data_dir, "drive.json.tmp"))

        app.launch()
        wait_until("the welcome screen", lambda: self.d.find("//*[normalize-space()='Vantile']"))
        # The file service still answers beside the stores.
        local = {"path": "x", "options": {"baseDir": "AppLocalData"}}
        exists = self.invoke("plugin:fs|exists", local)
        self.assertEqual(exists, ["ok", False])
        self.closes_quickly()
