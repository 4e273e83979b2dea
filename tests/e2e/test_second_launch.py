"""A second launch hands its project to the window already open and ends with 0."""

import os
import socket
import subprocess
import time

import editing as e
from support import BINARY, Journey, wait_until


class SecondLaunch(Journey):
    def make_project(self, name, path):
        e.rename(self, name)
        e.add_text(self, name)
        e.save_as(self, path)
        self.wait_file("the file of %s" % name, path)

    def launch_again(self, *args):
        start = time.time()
        proc = subprocess.run(
            [BINARY, "--automation", *args],
            env=self.app.env,
            cwd=self.app.home,
            capture_output=True,
            text=True,
            timeout=20,
        )
        return proc, time.time() - start

    def test_the_running_window_opens_the_later_launchs_project(self):
        app, d = self.app, self.d
        uno = os.path.join(app.home, "uno.vantile")
        dos = os.path.join(app.home, "dos.vantile")
        app.launch()
        self.skip_tour()
        e.blank_project(self)
        self.make_project("Primero", uno)
        self.press("Nuevo")
        field = self.wait_for(e.NAME_FIELD)
        wait_until("a new project", lambda: d.prop(field, "value") != "Primero")
        self.make_project("Segundo", dos)
        app.kill()

        app.launch(uno)
        first = app.pid()
        field = self.wait_for(e.NAME_FIELD)
        wait_until("the first project", lambda: d.prop(field, "value") == "Primero")

        # Without a project file among its arguments a later launch changes nothing.
        proc, took = self.launch_again("notas.txt")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        time.sleep(1)
        self.assertEqual(d.prop(d.find(e.NAME_FIELD), "value"), "Primero")

        # The first argument ending in .vantile is the one handed over.
        proc, took = self.launch_again("--otra-cosa", "DOS.txt", dos)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertLess(took, 5)
        wait_until(
            "the handed-over project",
            lambda: d.prop(d.find(e.NAME_FIELD), "value") == "Segundo",
        )
        self.assertEqual(e.text_of_layer(self, "Texto"), "Segundo")
        self.assertEqual(app.pid(), first)
        self.assertIsNone(app.read("status"))  # the first program is still running
        self.assertEqual(d.find_all("//dialog[@open]"), [])

        # Idle connections on the program's socket neither hold a later launch up nor make it
        # start a window of its own: it still hands over, at once, and ends with 0.
        path = os.path.join(app.env["XDG_RUNTIME_DIR"], "com.vantile.app.sock")
        idle = []
        try:
            for _ in range(9):
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(path)
                idle.append(s)
            proc, took = self.launch_again(uno)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            self.assertLess(took, 5)
            wait_until(
                "the project handed over past the idle connections",
                lambda: d.prop(d.find(e.NAME_FIELD), "value") == "Primero",
            )
        finally:
            for s in idle:
                s.close()
        self.assertEqual(app.pid(), first)
        self.assertIsNone(app.read("status"))
        self.assertTrue(os.path.exists(path))  # still the first program's socket
