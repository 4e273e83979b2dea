"""An update from the update server: installed over the program's own file and restarted into,
or refused when the package is not the one that was signed."""

import base64
import hashlib
import json
import os
import queue
import socket
import subprocess

from local_https import Handler, LocalHttps
from support import Journey, button, run_own_copy, screenshot, wait_until

VERSION = "0.2.0"
NOTES = "Plantillas nuevas y un exportador más rápido."
CHECK_PATH = "/update/linux/x86_64/0.1.3"
DOWNLOAD_PATH = "/descargas/vantile-%s" % VERSION
PACKAGE_PATH = "/paquetes/vantile-%s-linux-x86_64" % VERSION
BANNER = "//div[contains(@class,'md-banner') and contains(@class,'actualizacion')]"
PIECE = 64 * 1024
SHOTS = os.environ.get("VANTILE_JOURNEY_SHOTS")


class UpdateServer(Handler):
    """The maker's update server: one newer version, and its package."""

    def answer(self, method, host, path, body):
        state = self.server.state
        if host != "updates.vantile.app" or method != "GET":
            self.send(404, b"{}")
        elif path == CHECK_PATH:
            offer = {
                "version": "v" + VERSION,
                "url": "https://updates.vantile.app" + DOWNLOAD_PATH,
                "signature": state["signature"],
                "notes": NOTES,
                "pub_date": "2026-12-01T10:00:00Z",
            }
            self.send(200, json.dumps(offer))
        elif path == DOWNLOAD_PATH:
            # Download servers send the package from elsewhere, with a page of their own.
            page = b"<html><body>Descargando Vantile...</body></html>"
            self.send(302, page, "text/html", [("Location", PACKAGE_PATH)])
        elif path == PACKAGE_PATH:
            # In pieces, as a slow line would; when paced, each waits until the test saw the last.
            package, paced = state["package"], state.get("paced")
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(package)))
            self.end_headers()
            for start in range(0, len(package), PIECE):
                if paced and start > 0:
                    paced.get(timeout=30)
                self.wfile.write(package[start : start + PIECE])
                self.wfile.flush()
        else:
            self.send(404, b"{}")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Update(Journey):
    def setUp(self):
        super().setUp()
        self.binary = run_own_copy(self.app)
        self.record = os.path.join(self.tmp, "started-with")
        keys = os.path.join(self.tmp, "keys")
        os.mkdir(keys)
        pub, sec = os.path.join(keys, "pub"), os.path.join(keys, "sec")
        subprocess.run(["minisign", "-G", "-p", pub, "-s", sec, "-W"], check=True, capture_output=True)
        # The new version stands in as a script that notes how it was started.
        package = os.path.join(keys, "package")
        with open(package, "w") as f:
            # It also lists what it inherited: nothing past the standard three but itself.
            script = (
                "#!/bin/sh\nls -l /proc/$$/fd > '%s.fds'\nprintf '%%s\\n' \"$@\" > '%s'\nexit 0\n"
                % (self.record, self.record)
            )
            # Never read: the bulk of a real package, exactly four pieces in all.
            f.write(script + "#" * (4 * PIECE - len(script) - 1) + "\n")
        self.secret_key, self.package_file = sec, package
        signature = self.sign("vantile " + VERSION)
        with open(package, "rb") as f:
            self.package = f.read()
        with open(pub, "rb") as f:
            pubkey = base64.b64encode(f.read()).decode()
        self.state = {"package": self.package, "signature": signature}
        self.server = LocalHttps(keys, UpdateServer, self.state)
        self.addCleanup(self.server.stop)
        self.args = ["--test-update-pubkey=" + pubkey, *self.server.switches]

    def sign(self, comment):
        """The package's signature, base64, with `comment` as its trusted (signed) comment."""
        subprocess.run(
            ["minisign", "-S", "-s", self.secret_key, "-m", self.package_file, "-t", comment],
            check=True,
            capture_output=True,
        )
        with open(self.package_file + ".minisig", "rb") as f:
            return base64.b64encode(f.read()).decode()

    def failure_line(self):
        """The about dialog's line for the last failed check or update."""
        self.press("Créditos y licencias")
        line = self.wait_for("//dialog[@open]//p[starts-with(normalize-space(),'No se pudo')]")
        return " ".join(self.d.prop(line, "textContent").split())

    def shot(self, name):
        if SHOTS:
            screenshot(self.d, os.path.join(SHOTS, "%s-%s.png" % (self._testMethodName, name)))

    def offered(self, first_run=True):
        """Starts the program and waits for the banner that offers the new version."""
        self.app.launch(*self.args)
        if first_run:
            self.skip_tour()
        banner = self.wait_for(BANNER + "[.//strong[normalize-space()='Hay una versión nueva']]")
        self.assertIn("Vantile " + VERSION, self.d.text(banner))
        self.shot("offered")
        return banner

    def progress(self, seen, ceiling):
        """Notes (text, ceiling) for each new text of the downloading banner; true once it
        shows the ceiling."""
        for text in self.d.texts(BANNER + "//p[starts-with(normalize-space(),'Bajando')]"):
            text = " ".join(text.split())
            if not seen or seen[-1][0] != text:
                seen.append((text, ceiling))
        return bool(seen) and seen[-1][0] == "Bajando %s %d %%" % (VERSION, ceiling)

    def leftovers(self):
        return [n for n in os.listdir(self.tmp) if n.startswith("vantile.")]

    def test_a_signed_update_replaces_the_program_and_restarts_into_it(self):
        app, d = self.app, self.d
        self.offered()
        self.press("Qué cambia")
        notes = self.wait_for(BANNER + "//p[contains(@class,'notas')]")
        self.assertEqual(d.text(notes), NOTES)
        self.press("Ocultar")
        self.gone(BANNER + "//p[contains(@class,'notas')]")

        self.state["paced"] = pieces = queue.Queue()
        self.press("Actualizar")
        # The download is shown as it goes, never ahead of the bytes that arrived: with k of the
        # four pieces sent, the banner may show up to 25·k %, and it should get there.
        seen = []
        for sent in (1, 2, 3):
            try:
                wait_until("%d %%" % (25 * sent), lambda: self.progress(seen, 25 * sent), timeout=5)
            except AssertionError:
                pass  # coarser steps than a piece: the next piece may show it
            if sent == 2:
                self.shot("downloading")
            pieces.put(True)
        self.wait_for(BANNER + "[.//strong[normalize-space()='Vantile %s está lista']]" % VERSION)
        self.shot("ready")
        shown = [(t.split()[2], c) for t, c in seen if t.startswith("Bajando %s " % VERSION)]
        self.assertEqual(len(shown), len(seen), seen)
        percents = [(int(p), c) for p, c in shown if p != "…"]
        self.assertTrue([p for p, _ in percents if 0 < p < 100], seen)
        self.assertEqual(percents, sorted(percents), seen)  # never backwards
        self.assertTrue(all(p <= ceiling for p, ceiling in percents), seen)
        # Installed before it says so: the program's file is now the package, byte for byte.
        with open(self.binary, "rb") as f:
            self.assertEqual(f.read(), self.package)
        self.assertTrue(os.access(self.binary, os.X_OK))
        self.assertEqual(self.leftovers(), [])
        self.assertEqual(
            [(m, p) for m, h, p in self.server.requests if h == "updates.vantile.app"],
            [("GET", CHECK_PATH), ("GET", DOWNLOAD_PATH), ("GET", PACKAGE_PATH)],
        )
        self.assertIsNone(app.read("started-with"))

        restart = self.wait_for(button("Reiniciar ahora"))
        try:
            d.click(restart)
        except AssertionError:
            pass  # the program became the new version before the click was answered
        # The same process becomes the new version, with the arguments it was started with.
        self.assertEqual(app.wait_exit(), "0")
        started = wait_until("the new version's record", lambda: app.read("started-with"))
        self.assertEqual(
            started.split("\n"),
            ["--automation", "--test-dialogs=" + app.answers, *self.args],
        )
        inherited = []
        with open(self.record + ".fds") as f:
            for line in f:
                fd, _, target = line.partition(" -> ")
                if target and int(fd.split()[-1]) > 2:
                    inherited.append(target.strip())
        # The shell opens its script itself, and keeps a copy of its own output (the journey's
        # program log) while the record is written.
        own = (self.binary, "/dev/null", os.path.join(app.root, "program.log"))
        self.assertEqual([t for t in inherited if t not in own], [])

    def test_a_tampered_package_is_refused_and_the_program_kept(self):
        app, d = self.app, self.d
        before = digest(self.binary)
        tampered = bytearray(self.package)
        tampered[-2] ^= 0x01
        self.state["package"] = bytes(tampered)
        self.offered()

        self.press("Actualizar")
        self.gone(BANNER)
        line = self.failure_line()
        self.shot("refused")
        self.assertEqual(
            line, "No se pudo comprobar si hay actualizaciones. la firma del paquete no es válida"
        )
        self.assertIn(("GET", "updates.vantile.app", PACKAGE_PATH), self.server.requests)
        self.assertEqual(digest(self.binary), before)
        self.assertEqual(self.leftovers(), [])
        self.assertIsNone(app.read("status"))

        # Started again, the kept program runs and offers the version again.
        app.kill()
        self.offered(first_run=False)
        self.assertIsNone(app.read("started-with"))

    def test_an_older_signed_package_replayed_as_the_new_version_is_refused(self):
        """A genuine package of an older version, offered again as 0.2.0, installs nothing."""
        app = self.app
        before = digest(self.binary)
        self.state["signature"] = self.sign("vantile 0.1.2")
        self.offered()
        self.press("Actualizar")
        self.gone(BANNER)
        self.assertEqual(
            self.failure_line(),
            "No se pudo comprobar si hay actualizaciones. "
            "el paquete firmado no es el de la versión %s anunciada" % VERSION,
        )
        self.assertIn(("GET", "updates.vantile.app", PACKAGE_PATH), self.server.requests)
        self.assertEqual(digest(self.binary), before)
        self.assertEqual(self.leftovers(), [])
        self.assertIsNone(app.read("status"))

    def test_a_check_that_cannot_reach_the_server_says_so_in_spanish(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            closed = s.getsockname()[1]
        args = [a for a in self.args if not a.startswith("--test-connect-to=")]
        self.app.launch(*args, "--test-connect-to=::127.0.0.1:%d" % closed)
        self.skip_tour()
        self.press("Créditos y licencias")
        self.press("Buscar actualizaciones")
        line = self.wait_for("//dialog[@open]//p[starts-with(normalize-space(),'No se pudo')]")
        self.shot("unreachable")
        self.assertEqual(
            " ".join(self.d.prop(line, "textContent").split()),
            "No se pudo comprobar si hay actualizaciones. updates.vantile.app no acepta la conexión",
        )
