#!/usr/bin/env python3
"""The first import in the real program under Xvfb: from the click on a search result to its
cover painted on the live canvas, against the same import a second time in the same run, when
the graphics runtime, the faces and the icons are warm (goal: at most 1.5 times, and at most
1.0 s).

The catalogues are the journeys' fakes on a local HTTPS server; the cover is a 3000 × 3000 JPEG
of 1.6 MB, as iTunes serves one. The click is timed in the page at its pointer event, so
WebDriver's own latency does not count. "Painted" is read from the canvas itself: the first
frame whose pixels show the served cover's two colours. Each run starts the program afresh.

Usage: first_import.py <path to vantile-automation>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import support  # noqa: E402
from local_https import LocalHttps  # noqa: E402
from test_search import DIALOG, ITUNES_FULL, NAVY, QUERY, RED, RESULTS, Catalogues, Search  # noqa: E402

RUNS = int(os.environ.get("RUNS", "5"))
SIDE = 3000
TITLE = "Luz de agosto"


def make_cover(folder):
    """A noisy two-colour JPEG as big as a real iTunes cover: red above 70 %, navy below."""
    path = os.path.join(folder, "cover.jpg")
    split = int(SIDE * 0.7) - 1
    subprocess.run(
        [
            "convert", "-size", "%dx%d" % (SIDE, SIDE), "xc:rgb%s" % (NAVY,),
            "-fill", "rgb%s" % (RED,), "-draw", "rectangle 0,0 %d,%d" % (SIDE - 1, split),
            "-attenuate", "0.2", "+noise", "Gaussian", "-quality", "90", path,
        ],
        check=True,
    )
    with open(path, "rb") as f:
        return f.read()


class BigCovers(Catalogues):
    """The journeys' catalogues, with the iTunes cover at its real size."""

    def answer(self, method, host, path, body):
        if host.endswith(".mzstatic.com") and path == ITUNES_FULL:
            return self.send(200, self.server.state["cover"], "image/jpeg")
        return super().answer(method, host, path, body)


# Started before the click: the click's own time, when the editor's canvas comes into the page,
# its first painted frame, and the first frame showing the cover (red and navy, each over a good
# part of the canvas, as the two colours fill the cover box of "Cartel"). The canvas keeps no
# drawing buffer past its frame, so it is read in the frame it was drawn: each look asks for the
# next frame from a task after this one, which puts it after the live canvas's own paint.
WATCH = """
const [red, navy] = arguments;
const marks = {};
window.__benchImport = marks;
addEventListener('pointerdown', () => { marks.click = performance.now(); }, {capture: true, once: true});
const probe = document.createElement('canvas');
probe.width = probe.height = 48;
const g = probe.getContext('2d', {willReadFrequently: true});
const near = (d, i, c) => Math.abs(d[i] - c[0]) < 40 && Math.abs(d[i + 1] - c[1]) < 40 && Math.abs(d[i + 2] - c[2]) < 40;
const deadline = performance.now() + 60000;
const tick = () => {
  const canvas = document.querySelector('.lienzo canvas');
  if (canvas && marks.canvas === undefined && marks.click !== undefined) marks.canvas = performance.now();
  if (canvas && canvas.width > 0) {
    g.clearRect(0, 0, 48, 48);
    g.drawImage(canvas, 0, 0, 48, 48);
    const d = g.getImageData(0, 0, 48, 48).data;
    let opaque = 0, r = 0, n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i + 3] > 0) opaque += 1;
      if (near(d, i, red)) r += 1;
      else if (near(d, i, navy)) n += 1;
    }
    const cells = d.length / 4;
    if (opaque > 0 && marks.firstPaint === undefined) marks.firstPaint = performance.now();
    if (r > 0.1 * cells && n > 0.03 * cells) { marks.cover = performance.now(); return; }
  }
  if (performance.now() > deadline) { marks.failed = true; return; }
  setTimeout(() => requestAnimationFrame(tick), 0);
};
requestAnimationFrame(tick);
"""

WAIT = """
const done = arguments[arguments.length - 1];
const check = () => {
  const m = window.__benchImport;
  if (m.cover !== undefined || m.failed) return done(m);
  setTimeout(check, 50);
};
check();
"""


class Bench(Search):
    def runTest(self):
        pass

    def start(self, root, display, cover):
        self.tmp, self.display = root, display
        self.app = support.Program(root, display)
        self.addCleanup(self.app.close)
        self.d = self.app.driver
        self.fake = LocalHttps(root, BigCovers, {"deezer": "ok", "agents": [], "cover": cover})
        self.addCleanup(self.fake.stop)
        self.app.launch(*self.fake.switches)
        self.skip_tour()

    def import_once(self):
        """Searches, picks "Cartel" and clicks the result; answers the page's marks in ms."""
        d = self.d
        self.search(QUERY)
        self.wait_results(QUERY)
        templates = DIALOG + "//label[span[normalize-space()='Plantilla']]"
        option = self.wait_for(templates + "//option[normalize-space()='Cartel']")
        d.click(option)
        support.wait_until("the chosen template", lambda: d.prop(option, "selected"))
        result = d.find(RESULTS + "[.//strong[normalize-space()='%s']]" % TITLE)
        time.sleep(0.5)  # the dialog settles; nothing else runs when the click comes
        d.js(WATCH, list(RED), list(NAVY))
        d.click(result)
        marks = d.run(WAIT)
        if marks.get("failed") or "click" not in marks:
            raise SystemExit("the cover never showed on the canvas: %r" % marks)
        return {k: v - marks["click"] for k, v in marks.items() if k != "click"}

    def back_to_welcome(self):
        self.press("Volver al inicio")
        self.wait_for("//section[contains(@class,'empezar')]")


def one_run(display, cover):
    root = tempfile.mkdtemp(prefix="vantile-bench-")
    j = Bench()
    try:
        j.start(root, display, cover)
        first = j.import_once()
        time.sleep(1)
        j.back_to_welcome()
        time.sleep(1)
        second = j.import_once()
        return first, second
    finally:
        j.doCleanups()
        shutil.rmtree(root, ignore_errors=True)


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def main():
    support.BINARY = os.path.abspath(sys.argv[1])
    xvfb, display = support.start_xvfb()
    folder = tempfile.mkdtemp(prefix="vantile-cover-")
    try:
        cover = make_cover(folder)
        runs = [one_run(display, cover) for _ in range(RUNS)]
    finally:
        xvfb.terminate()
        shutil.rmtree(folder, ignore_errors=True)
    for name, index in (("first", 0), ("second", 1)):
        marks = [r[index] for r in runs]
        print(
            "%s import: canvas in the page %.0f ms, first paint %.0f ms, cover painted %.0f ms "
            "(medians; cover painted %s)"
            % (
                name,
                median([m["canvas"] for m in marks]),
                median([m["firstPaint"] for m in marks]),
                median([m["cover"] for m in marks]),
                ", ".join("%.0f" % m["cover"] for m in marks),
            )
        )
    first = median([r[0]["cover"] for r in runs])
    second = median([r[1]["cover"] for r in runs])
    print(
        "first import: %.0f ms click to cover painted, against %.0f ms the second time: %.2f× "
        "(goal at most 1.5×, and at most 1000 ms; load average %.1f)"
        % (first, second, first / second, os.getloadavg()[0])
    )


if __name__ == "__main__":
    main()
