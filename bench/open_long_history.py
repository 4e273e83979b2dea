#!/usr/bin/env python3
"""Opening a project with a very long history in the real program under Xvfb: from the click on
"Buscar un archivo .vantile…" (the file dialog answered at once) to its card painted on the
canvas, for 200,000 history entries (goal: within 3 s), beside the same project with 10 entries.
"Painted" is the second frame after the canvas shows. Each open is a fresh launch, left to
settle first, so that no open finds the work of the one before.

Usage: open_long_history.py <path to vantile-automation>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import support  # noqa: E402
from live_canvas_drag import bench_journey  # noqa: E402

RUNS = int(os.environ.get("RUNS", "3"))
LONG = 200_000
SHORT = 10
SETTLE = float(os.environ.get("SETTLE", "6"))

OPEN = """
const done = arguments[arguments.length - 1];
const button = [...document.querySelectorAll('dialog[open] button')]
  .find((b) => b.textContent.includes('Buscar un archivo .vantile'));
const started = performance.now();
button.click();
const until = started + 120000;
const poll = () => {
  if (document.querySelector('.artboard canvas')) {
    requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)));
  } else if (performance.now() > until) done(-1);
  else setTimeout(poll, 10);
};
poll();
"""


def write_project(path, entries):
    subprocess.run(
        ["npx", "tsx", os.path.join(HERE, "support", "writeProjectFile.ts"), path, str(entries)],
        check=True,
    )


def one_open(display, path):
    with bench_journey(display) as j:
        j.app.launch()
        j.skip_tour()
        time.sleep(SETTLE)  # the welcome screen's background loading and warm-up
        j.app.answer(path)
        j.press("Abrir un proyecto…")
        j.wait_for("//dialog[@open]//button[contains(., 'Buscar un archivo .vantile')]")
        ms = j.d.request("POST", j.d.s("/execute/async"), {"script": OPEN, "args": []}, timeout=180)
        if ms < 0:
            raise RuntimeError("the project did not open within 120 s")
        return ms


def main():
    support.BINARY = os.path.abspath(sys.argv[1])
    files = tempfile.mkdtemp(prefix="vantile-bench-files-")
    long_path = os.path.join(files, "largo.vantile")
    short_path = os.path.join(files, "corto.vantile")
    write_project(long_path, LONG)
    write_project(short_path, SHORT)
    xvfb, display = support.start_xvfb()
    try:
        longs, shorts = [], []
        for _ in range(RUNS):
            longs.append(one_open(display, long_path))
            shorts.append(one_open(display, short_path))
        med = lambda xs: sorted(xs)[len(xs) // 2]  # noqa: E731
        print(
            "open %d history entries, real program: %.0f ms click to painted (median of %s; "
            "goal at most 3000 ms); %d entries: %.0f ms"
            % (LONG, med(longs), ", ".join("%.0f" % t for t in longs), SHORT, med(shorts))
        )
    finally:
        xvfb.terminate()
        shutil.rmtree(files, ignore_errors=True)


if __name__ == "__main__":
    main()
