"""What every journey needs: a display, a fresh data folder, the program under WebDriver.

The program is the automation build. It answers file dialogs from a file of answers (one line
per dialog) and never starts a browser. Each journey gets its own home, data and runtime
folders, so the single-instance socket and every store are its own.
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zipfile

BINARY = os.environ.get("VANTILE_AUTOMATION_BINARY", "")
APP_ID = "com.vantile.app"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    if not display:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + display


# A new session takes a few seconds even on two loaded cores.
SESSION_START = 60


def tell_retry(text):
    """Adds a launch tried again to the file the run lists them in, and to this test's output."""
    print(text, file=sys.stderr)
    path = os.environ.get("VANTILE_LAUNCH_RETRIES")
    if path:
        with open(path, "a") as f:
            f.write(text + "\n\n")


class NoSuchElement(AssertionError):
    pass


def has_render_node(dri="/dev/dri"):
    """Whether the machine has a DRM render node this process may open, as the program asks."""
    try:
        names = os.listdir(dri)
    except OSError:
        return False
    return any(
        n.startswith("renderD") and os.access(os.path.join(dri, n), os.R_OK | os.W_OK) for n in names
    )


def wait_until(what, check, timeout=20.0, step=0.1):
    """Polls `check` until it returns something true; returns that value."""
    deadline = time.time() + timeout
    last = None
    while True:
        try:
            last = check()
        except NoSuchElement as e:
            last = e
        if last and not isinstance(last, NoSuchElement):
            return last
        if time.time() > deadline:
            raise AssertionError("timed out waiting for %s (last: %r)" % (what, last))
        time.sleep(step)


ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
GONE = ("no such element", "stale element reference", "Could not parse element")


class Driver:
    """A small W3C WebDriver client over HTTP."""

    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def request(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method)
        req.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            text = e.read().decode(errors="replace")
            # WebKit's driver also answers a property read or a search under an element the page
            # has just replaced with "Could not parse element property" (or "info"): as stale,
            # it is tried again.
            if any(m in text for m in GONE):
                raise NoSuchElement("WebDriver %s %s: %s" % (method, path, text))
            raise AssertionError("WebDriver %s %s: %s" % (method, path, text))

    def s(self, path):
        return "/session/%s%s" % (self.session, path)

    def start(self, binary, args, timeout=90):
        caps = {
            "capabilities": {
                "alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary, "args": args}}
            }
        }
        value = self.request("POST", "/session", caps, timeout=timeout)
        self.session = value["sessionId"]

    def stop(self):
        if self.session:
            try:
                self.request("DELETE", "/session/" + self.session, timeout=20)
            except Exception:
                pass
            self.session = None

    # Scripts: only where no user gesture can say the same thing.
    def run(self, script, *args):
        """Runs an async script; the page calls `done(value)` (the last argument)."""
        body = {"script": script, "args": list(args)}
        return self.request("POST", self.s("/execute/async"), body)

    def js(self, script, *args):
        return self.request("POST", self.s("/execute/sync"), {"script": script, "args": list(args)})

    # Elements.
    def find(self, xpath, within=None):
        path = "/element" if within is None else "/element/%s/element" % within
        value = self.request("POST", self.s(path), {"using": "xpath", "value": xpath})
        return value[ELEMENT]

    def find_all(self, xpath):
        value = self.request("POST", self.s("/elements"), {"using": "xpath", "value": xpath})
        return [v[ELEMENT] for v in value]

    def css(self, selector):
        value = self.request("POST", self.s("/elements"), {"using": "css selector", "value": selector})
        return [v[ELEMENT] for v in value]

    def texts(self, xpath):
        """The text content of every element found, read again if the page redraws meanwhile."""
        for attempt in range(10):
            try:
                return [self.prop(e, "textContent") for e in self.find_all(xpath)]
            except NoSuchElement:
                time.sleep(0.1)
        raise AssertionError("%s keeps changing" % xpath)

    def click(self, element):
        self.request("POST", self.s("/element/%s/click" % element), {})

    def type(self, element, text):
        self.request("POST", self.s("/element/%s/value" % element), {"text": text})

    def clear(self, element):
        self.request("POST", self.s("/element/%s/clear" % element), {})

    def text(self, element):
        return self.request("GET", self.s("/element/%s/text" % element))

    def prop(self, element, name):
        return self.request("GET", self.s("/element/%s/property/%s" % (element, name)))

    def enabled(self, element):
        return self.request("GET", self.s("/element/%s/enabled" % element))

    def keys(self, *keys):
        """Presses each key (or chord, a tuple of keys held together) as a real keyboard does."""
        acts = []
        for k in keys:
            chord = k if isinstance(k, tuple) else (k,)
            acts += [{"type": "keyDown", "value": c} for c in chord]
            acts += [{"type": "keyUp", "value": c} for c in reversed(chord)]
        body = {"actions": [{"type": "key", "id": "teclado", "actions": acts}]}
        self.request("POST", self.s("/actions"), body)
        self.request("DELETE", self.s("/actions"))


CONTROL = "\ue009"
SHIFT = "\ue008"
ENTER = "\ue007"
ESCAPE = "\ue00c"


def button(text):
    """XPath of a button by its visible text or its label, as a user would find it."""
    quoted = "'%s'" % text
    return (
        "//button[normalize-space(.)=%s or @aria-label=%s or @title=%s]" % (quoted, quoted, quoted)
    )


class Program:
    """One data folder and the program launched over it, as often as a journey needs."""

    def __init__(self, root, display):
        self.root = root
        self.home = os.path.join(root, "home")
        self.answers = os.path.join(root, "dialog-answers")
        self.data_dir = os.path.join(root, "data", APP_ID)
        for d in ("home", "data", "config", "cache", "run"):
            os.makedirs(os.path.join(root, d), mode=0o700, exist_ok=True)
        open(self.answers, "w").close()
        self.env = dict(os.environ)
        self.env.update(
            {
                "DISPLAY": display,
                "NO_AT_BRIDGE": "1",
                "HOME": self.home,
                "XDG_DATA_HOME": os.path.join(root, "data"),
                "XDG_CONFIG_HOME": os.path.join(root, "config"),
                "XDG_CACHE_HOME": os.path.join(root, "cache"),
                "XDG_RUNTIME_DIR": os.path.join(root, "run"),
                "VANTILE_TEST_BINARY": BINARY,
                "VANTILE_TEST_DIR": root,
            }
        )
        # The driver starts this wrapper, which records the program's pid and exit code.
        self.wrapper = os.path.join(root, "vantile-under-test")
        with open(self.wrapper, "w") as f:
            f.write(
                '#!/bin/sh\n"$VANTILE_TEST_BINARY" "$@" >>"$VANTILE_TEST_DIR/program.log" 2>&1 &\n'
                "child=$!\n"
                'echo $child > "$VANTILE_TEST_DIR/pid"\nwait $child\n'
                'echo $? > "$VANTILE_TEST_DIR/status"\n'
            )
        os.chmod(self.wrapper, 0o755)
        self.driver = Driver(0)
        self.start_driver()

    def start_driver(self):
        port = free_port()
        self.webdriver = subprocess.Popen(
            ["WebKitWebDriver", "--port=%d" % port],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        # The journey holds this driver object: only where it points changes.
        self.driver.base = "http://127.0.0.1:%d" % port

        def ready():
            try:
                return self.driver.request("GET", "/status", timeout=2) or True
            except OSError:
                return False

        try:
            wait_until("WebKitWebDriver", ready)
        except BaseException:
            self.webdriver.kill()
            raise

    # Files the program writes.
    def read(self, name):
        try:
            with open(os.path.join(self.root, name)) as f:
                return f.read().strip() or None
        except FileNotFoundError:
            return None

    def store(self, name):
        """One of the program's key-value store files, or None when it was never written."""
        try:
            with open(os.path.join(self.data_dir, name), encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return None

    def answer(self, *paths):
        """Queues answers for the next dialogs ("" cancels one)."""
        with open(self.answers, "a") as f:
            for p in paths:
                f.write(p + "\n")

    def launch(self, *args):
        # Each run of the program reads the answers from the first line again.
        open(self.answers, "w").close()
        self.forget_run()
        launch = ["--automation", "--test-dialogs=" + self.answers, *args]
        try:
            self.driver.start(self.wrapper, launch, timeout=SESSION_START)
        except TimeoutError:
            # WebKit's driver sometimes never answers a new session on a loaded machine. That is
            # tried once more with a new driver, only while the program runs (a program that
            # ended would leave the driver waiting too), and told to the run's list of retries.
            if self.read("pid") is None or self.read("status") is not None:
                raise AssertionError("the program's session did not start\n" + self.diagnosis())
            tell_retry(
                "%s: no session within %d s; tried again\n%s"
                % (sys.argv[-1], SESSION_START, self.diagnosis())
            )
            self.kill()
            self.stop_driver()
            self.forget_run()
            self.start_driver()
            self.driver.start(self.wrapper, launch)
        wait_until(
            "the page to load", lambda: self.driver.run("arguments[0](document.readyState)") == "complete"
        )

    def forget_run(self):
        """Removes what the last run of the program left of its pid and exit code."""
        for name in ("pid", "status"):
            try:
                os.remove(os.path.join(self.root, name))
            except FileNotFoundError:
                pass

    def diagnosis(self):
        """What the launched program is doing, for a launch that did not answer: its state, the
        stack of each of its threads and the end of its own output."""
        out = []
        pid = self.read("pid")
        if pid is None:
            out.append("the program never started")
        else:
            ps = subprocess.run(
                ["ps", "-o", "pid,stat,etime,time,wchan:24,args", "--pid", pid, "--ppid", pid],
                capture_output=True,
                text=True,
            )
            out.append(ps.stdout)
            if shutil.which("gdb"):
                gdb = subprocess.run(
                    ["timeout", "30", "gdb", "-batch", "-p", pid, "-ex", "thread apply all bt 20"],
                    capture_output=True,
                    text=True,
                )
                stacks = [l for l in gdb.stdout.splitlines() if l.startswith(("#", "Thread"))]
                out.append("\n".join(stacks)[:12000])
        try:
            with open(os.path.join(self.root, "program.log"), errors="replace") as f:
                out.append("program output:\n" + f.read()[-4000:])
        except FileNotFoundError:
            pass
        return "\n".join(out)

    def pid(self):
        return int(wait_until("the program's pid", lambda: self.read("pid")))

    def wait_exit(self, timeout=20):
        return wait_until("the program to end", lambda: self.read("status"), timeout=timeout)

    def close_window(self):
        """The close button of the window's title bar; answers the program's exit code."""
        import x11

        asked = x11.close_windows_of(self.env["DISPLAY"], self.pid())
        if asked == 0:
            raise AssertionError("the program has no window to close")
        status = self.wait_exit()
        self.driver.stop()
        return status

    def kill(self):
        """Ends the program as a crash would, and the session with it."""
        pid = self.read("pid")
        if pid and self.read("status") is None:
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.wait_exit()
        self.driver.stop()

    def close(self):
        self.kill()
        self.stop_driver()

    def stop_driver(self):
        self.webdriver.terminate()
        try:
            self.webdriver.wait(10)
        except subprocess.TimeoutExpired:
            self.webdriver.kill()


class Journey(unittest.TestCase):
    """A display for the class; a fresh data folder and program for each test."""

    @classmethod
    def setUpClass(cls):
        if not BINARY:
            raise RuntimeError("VANTILE_AUTOMATION_BINARY must name the automation program")
        cls.xvfb, cls.display = start_xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait(10)

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vantile-journey-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.app = Program(self.tmp, self.display)
        self.addCleanup(self.app.close)
        self.d = self.app.driver

    # Gestures and looks.
    def wait_for(self, xpath, timeout=20):
        return wait_until(xpath, lambda: self.d.find(xpath), timeout=timeout)

    def gone(self, xpath, timeout=20):
        wait_until("%s to go" % xpath, lambda: not self.d.find_all(xpath), timeout=timeout)

    def press(self, text, timeout=20):
        """Clicks the button with this text once it is there and enabled."""
        el = wait_until(
            "button %r" % text,
            lambda: next((e for e in self.d.find_all(button(text)) if self.d.enabled(e)), None),
            timeout=timeout,
        )
        self.d.click(el)
        return el

    def wait_file(self, what, path, timeout=20):
        """Waits for a file the program writes; an error banner shown meanwhile ends the wait."""

        def written():
            alerts = self.d.find_all("//*[@role='alert' and contains(@class,'md-banner')]")
            if alerts:
                raise RuntimeError("the program reports: %s" % self.d.prop(alerts[0], "textContent"))
            return os.path.exists(path)

        wait_until(what, written, timeout=timeout)

    def skip_tour(self):
        self.wait_for("//dialog[.//h2[normalize-space()='Antes de empezar']]")
        self.press("Saltar")
        self.gone("//dialog[@open]")


def check_project_file(test, path):
    """The file is a whole ZIP archive that Python and unzip both read; returns its entries."""
    with zipfile.ZipFile(path) as z:
        test.assertIsNone(z.testzip())
        names = z.namelist()
        manifest = json.loads(z.read("manifest.json"))
        document = json.loads(z.read("document.json"))
    proc = subprocess.run(["unzip", "-t", path], capture_output=True, text=True)
    test.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
    test.assertIn("No errors detected", proc.stdout)
    return names, manifest, document


def run_own_copy(program, name="vantile"):
    """Makes each launch start a copy of the program in the journey's folder, for journeys in
    which the program replaces its own file; answers the copy's path."""
    copy = os.path.join(program.root, name)
    shutil.copy2(BINARY, copy)
    with open(program.wrapper) as f:
        script = f.read()
    # The driver's environment was fixed when it started: the wrapper names the copy itself.
    script = script.replace('"$VANTILE_TEST_BINARY"', "'%s'" % copy.replace("'", "'\\''"))
    with open(program.wrapper, "w") as f:
        f.write(script)
    return copy


def screenshot(driver, path):
    """Saves what the window shows as a PNG file."""
    import base64

    with open(path, "wb") as f:
        f.write(base64.b64decode(driver.request("GET", driver.s("/screenshot"))))


def png_bytes(rows):
    """An 8-bit RGB PNG of `rows`, each the bytes of one row of pixels, all the same width."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    width, height = len(rows[0]) // 3, len(rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + row for row in rows)))
        + chunk(b"IEND", b"")
    )
