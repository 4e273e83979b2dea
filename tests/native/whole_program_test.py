#!/usr/bin/env python3
"""The whole program under Xvfb, driven through WebKit's WebDriver.

Usage: whole_program_test.py <path to vantile-automation>
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import support  # noqa: E402
from support import Program, start_xvfb, wait_until  # noqa: E402

BINARY = ""


class WholeProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Class cleanups run, last first, even when the start-up fails half-way.
        cls.tmp = tempfile.mkdtemp(prefix="vantile-e2e-")
        cls.addClassCleanup(shutil.rmtree, cls.tmp, True)
        cls.xvfb, display = start_xvfb()
        cls.addClassCleanup(cls.xvfb.wait, 10)
        cls.addClassCleanup(cls.xvfb.terminate)
        cls.app = Program(cls.tmp, display)
        cls.addClassCleanup(cls.app.close)
        cls.env = cls.app.env
        cls.answers = cls.app.answers
        cls.driver = cls.app.driver
        # Started as the desktop starts it for a project file: the path after the program's own.
        cls.project = os.path.join(cls.tmp, "Portada del disco.VANTILE")
        cls.app.launch("notas.txt", cls.project, "otro.vantile")

    def page_url(self):
        return self.driver.request("GET", self.driver.s("/url"))

    def invoke(self, key, args=None):
        """Calls the bridge from the page; returns ["ok", value] or ["err", message]."""
        return self.driver.run(
            "const done = arguments[2];"
            "window.__VANTILE_IPC__.invoke(arguments[0], arguments[1])"
            ".then(v => done(['ok', v]), e => done(['err', String(e)]));",
            key,
            args or {},
        )

    def test_1_page_comes_from_the_embedded_files(self):
        self.assertEqual(self.page_url(), "vantile://localhost/index.html")
        page = self.driver.run(
            "arguments[0]({title: document.title, lang: document.documentElement.lang,"
            " root: !!document.getElementById('root'),"
            " text: document.getElementById('root').textContent,"
            " margin: getComputedStyle(document.body).margin,"
            " secure: window.isSecureContext, width: innerWidth, height: innerHeight})"
        )
        self.assertEqual(page["title"], "Vantile")
        self.assertEqual(page["lang"], "es")
        self.assertTrue(page["root"])
        self.assertIn("Vantile", page["text"])  # the module script ran
        self.assertEqual(page["margin"], "0px")  # the stylesheet applied
        self.assertTrue(page["secure"])
        self.assertEqual((page["width"], page["height"]), (1280, 800))

    def read_file(self, path):
        return self.driver.run(
            "const done = arguments[1]; const ipc = window.__VANTILE_IPC__;"
            "ipc.invoke('plugin:fs|read_file', {path: arguments[0], options: {}})"
            ".then(b => done(['ok', new TextDecoder().decode(b)]), e => done(['err', String(e)]));",
            path,
        )

    def granted_by_the_page(self, path, timeout=10):
        """Waits until the page's own open of `path` has granted it (any answer but the refusal)."""

        def granted():
            answer = self.read_file(path)
            return answer if answer != ["err", "forbidden path: " + path] else None

        return wait_until("the page to open " + path, granted, timeout=timeout, step=0.2)

    def test_1b_project_named_at_start_is_handed_over_once(self):
        # The root screen takes the pending path at start and opens it, which grants the file.
        with open(self.project, "w") as f:
            f.write("proyecto")
        self.assertEqual(self.granted_by_the_page(self.project), ["ok", "proyecto"])
        self.assertEqual(self.invoke("take_pending_open"), ["ok", None])
        # The grant opens that file to the file-system service, and nothing next to it.
        other = os.path.join(self.tmp, "otro.vantile")
        self.assertEqual(self.read_file(other), ["err", "forbidden path: " + other])
        self.assertEqual(
            self.invoke("allow_image_file", {"path": "/tmp/foto.tiff"}),
            ["err", "No es una imagen que Vantile sepa leer: /tmp/foto.tiff"],
        )

    def test_1c_oauth_redirect_reaches_the_page(self):
        started = self.invoke("oauth_start")
        self.assertEqual(started[0], "ok", started)
        port = started[1]
        answers = []

        def browser():
            time.sleep(0.5)
            with socket.create_connection(("127.0.0.1", port), timeout=10) as c:
                c.sendall(b"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                answers.append(c.makefile("rb").read())
            with socket.create_connection(("127.0.0.1", port), timeout=10) as c:
                c.sendall(b"GET /oauth?state=e2e&code=4%2F0Ab HTTP/1.1\r\nHost: x\r\n\r\n")
                answers.append(c.makefile("rb").read())

        t = threading.Thread(target=browser)
        t.start()
        waited = self.invoke("oauth_wait", {"timeoutSecs": 20})
        t.join(20)
        self.assertEqual(waited, ["ok", "http://127.0.0.1/oauth?state=e2e&code=4%2F0Ab"])
        self.assertTrue(answers[0].startswith(b"HTTP/1.1 404 Not Found\r\n"), answers)
        self.assertTrue(answers[1].startswith(b"HTTP/1.1 200 OK\r\n"), answers)
        self.assertIn("Listo. Ya puedes volver a Vantile.".encode(), answers[1])
        self.assertEqual(
            self.invoke("oauth_wait", {"timeoutSecs": 1}),
            ["err", "No hay ninguna espera de OAuth abierta"],
        )
        self.assertEqual(self.invoke("oauth_cancel"), ["ok", None])

    def test_2_policy_header_is_sent_and_blocks_inline_scripts(self):
        result = self.driver.run(
            "const done = arguments[0];"
            "let violated = false;"
            "document.addEventListener('securitypolicyviolation', () => { violated = true; });"
            "const s = document.createElement('script');"
            "s.textContent = 'window.__inlineRan = true;';"
            "document.body.append(s);"
            "fetch('/index.html').then(r => setTimeout(() => done({"
            "  policy: r.headers.get('Content-Security-Policy'),"
            "  type: r.headers.get('Content-Type'),"
            "  ran: window.__inlineRan === true, violated}), 100));"
        )
        policy = result["policy"] or ""
        self.assertTrue(
            policy.startswith("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-"),
            policy,
        )
        # The bridge's plain-HTTP address is left out: WebKit would send it to port 80 here.
        self.assertIn("connect-src 'self' ipc:;", policy)
        self.assertNotIn("ipc.localhost", policy)
        self.assertNotIn("unsafe-inline'; style-src", policy)
        self.assertTrue(result["type"].startswith("text/html"))
        self.assertFalse(result["ran"])
        self.assertTrue(result["violated"])

    def test_2b_page_cannot_reach_outside_addresses_itself(self):
        result = self.driver.run(
            "const done = arguments[0]; const seen = [];"
            "document.addEventListener('securitypolicyviolation', e => seen.push(e.effectiveDirective));"
            "fetch('https://itunes.apple.com/search?term=a')"
            ".then(() => done({fetched: true, seen}), () => setTimeout(() => done({fetched: false, seen}), 100));"
        )
        self.assertFalse(result["fetched"])
        self.assertIn("connect-src", result["seen"])

    def test_3_skia_loads_and_draws(self):
        check = self.driver.run(
            "const done = arguments[0];"
            "window.__VANTILE_SKIA_CHECK__.then(done, e => done({ok: false, error: String(e)}));"
        )
        self.assertTrue(check.get("ok"), check)
        self.assertEqual(check["centre"], [88, 89, 146, 255])

    def test_4_bridge_refuses_and_answers_with_the_list_messages(self):
        cases = [
            ("plugin:process|exit", ["err", "Command plugin:process|exit not allowed by ACL"]),
            ("plugin:window|close", ["err", "Command plugin:window|close not allowed by ACL"]),
            ("plugin:fs|read_file", ["err", "argumentos no válidos: falta «path»"]),
            ("plugin:tray|new", ["err", "comando no disponible: plugin:tray|new"]),
            ("no_such_command", ["err", "Command no_such_command not found"]),
        ]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertEqual(self.invoke(key), expected)
        listen = self.invoke(
            "plugin:event|listen",
            {"event": "ping", "target": {"kind": "Any"}, "handler": 1},
        )
        self.assertEqual(listen[0], "ok")
        got = self.driver.run(
            "const done = arguments[0]; const ipc = window.__VANTILE_IPC__;"
            "const id = ipc.callback(m => done(m));"
            "ipc.invoke('plugin:event|listen', {event: 'pong', target: {kind: 'Any'}, handler: id})"
            ".then(() => ipc.invoke('plugin:event|emit', {event: 'pong', payload: {n: 1}}));"
        )
        self.assertEqual(got["event"], "pong")
        self.assertEqual(got["payload"], {"n": 1})

    def test_5_navigation_never_leaves_the_app_origin(self):
        self.driver.run(
            "const done = arguments[0];"
            "try { window.location.href = 'https://example.com/'; } catch (e) {}"
            "setTimeout(() => done(null), 500);"
        )
        self.assertEqual(self.page_url(), "vantile://localhost/index.html")
        self.driver.run(
            "const done = arguments[0];"
            "try { window.location.href = 'file:///etc/passwd'; } catch (e) {}"
            "setTimeout(() => done(null), 500);"
        )
        self.assertEqual(self.page_url(), "vantile://localhost/index.html")

    def test_5b_a_second_launch_hands_over_and_exits_zero_at_once(self):
        start = time.time()
        proc = subprocess.run(
            [BINARY, "--automation", "otro.vantile"],
            env=self.env,
            cwd=self.tmp,
            capture_output=True,
            timeout=10,
        )
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertLess(time.time() - start, 3)
        # The first one is still there and answering.
        self.assertEqual(self.invoke("plugin:deep-link|get_current"), ["ok", None])
        # Its project is the file next to where it ran: the page takes it on the event and
        # opens it, which grants it; nothing is left pending.
        handed = os.path.join(self.tmp, "otro.vantile")
        self.assertNotEqual(self.granted_by_the_page(handed)[1], "forbidden path: " + handed)
        self.assertEqual(self.invoke("take_pending_open"), ["ok", None])

    def test_5c_a_dialog_answered_from_the_queue_grants_its_path(self):
        picked = os.path.join(self.tmp, "elegido.vantile")
        with open(picked, "w") as f:
            f.write("hola")
        read = (
            "const done = arguments[1]; const ipc = window.__VANTILE_IPC__;"
            "ipc.invoke('plugin:fs|read_file', {path: arguments[0], options: {}})"
            ".then(b => done(['ok', new TextDecoder().decode(b)]), e => done(['err', String(e)]));"
        )
        self.assertEqual(self.driver.run(read, picked), ["err", "forbidden path: " + picked])
        with open(self.answers, "a") as f:
            f.write(picked + "\n")
        answer = self.invoke(
            "plugin:dialog|open", {"options": {"directory": False, "multiple": False}}
        )
        self.assertEqual(answer, ["ok", picked])
        self.assertEqual(self.driver.run(read, picked), ["ok", "hola"])

    def test_5d_a_dropped_file_reaches_the_page_with_its_point(self):
        got = self.driver.run(
            "const done = arguments[0]; const ipc = window.__VANTILE_IPC__;"
            "const id = ipc.callback(m => done(m));"
            "ipc.invoke('plugin:event|listen', {event: 'vantile://drag-drop',"
            " target: {kind: 'Any'}, handler: id}).then(() =>"
            " window.webkit.messageHandlers.vantileTestDrop.postMessage({"
            " uris: 'file:///tmp/una%20portada.png\\r\\nfile:///tmp/p.vantile\\r\\n', x: 10, y: 20}));"
        )
        self.assertEqual(got["event"], "vantile://drag-drop")
        self.assertEqual(got["payload"]["type"], "drop")
        self.assertEqual(got["payload"]["paths"], ["/tmp/una portada.png", "/tmp/p.vantile"])
        self.assertEqual(got["payload"]["position"], {"x": 10, "y": 20})

    def test_5e_no_frame_and_no_other_document_gets_the_bridge(self):
        self.driver.run(
            "const done = arguments[0];"
            "try { window.location.href = '/vantile.svg'; } catch (e) {}"
            "setTimeout(() => done(null), 500);"
        )
        self.assertEqual(self.page_url(), "vantile://localhost/index.html")
        framed = self.driver.run(
            "const done = arguments[0]; const f = document.createElement('iframe');"
            "f.src = '/index.html'; document.body.append(f);"
            "setTimeout(() => { let ipc = null, root = null;"
            " try { ipc = typeof f.contentWindow.__VANTILE_IPC__;"
            "       root = !!f.contentDocument.getElementById('root'); } catch (e) { ipc = 'blocked'; }"
            " f.remove(); done({ipc, root}); }, 800);"
        )
        self.assertNotEqual(framed["ipc"], "object")
        self.assertFalse(framed["root"])

    def test_6_destroying_the_window_ends_the_process_with_zero(self):
        # The page goes with the window, so the script returns before it asks.
        self.driver.run(
            "const done = arguments[0]; done(null);"
            "setTimeout(() => window.__VANTILE_IPC__.invoke('plugin:window|destroy',"
            " {label: 'main'}), 50);"
        )
        self.assertEqual(self.app.wait_exit(), "0")


class FailingStart(unittest.TestCase):
    def test_context_failure_exits_with_101_before_any_window(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)  # no window may be needed to fail
        proc = subprocess.run(
            [BINARY, "--test-fail-context"], env=env, capture_output=True, text=True, timeout=30
        )
        self.assertEqual(proc.returncode, 101)
        lines = proc.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, proc.stderr)
        self.assertIn("el contexto generado falló durante su creación", lines[0])


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    support.BINARY = BINARY  # what the program's wrapper starts
    unittest.main(verbosity=2)
