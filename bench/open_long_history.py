#!/usr/bin/env python3
"""Opening a project with a very long history in the real program under Xvfb: from the click on
"Buscar un archivo .vantile…" (the file dialog answered at once) to its card painted on the
canvas, for 200,000 history entries (goal: within 3 s), beside the same project with 10 entries.
"Painted" is the second frame after the canvas shows. Each open is a fresh launch, left to
settle first, so that no open finds the work of the one before.

In the same launch, once the long project is open: one step undone and "Guardar" (from the click
to the file written, with the longest gap between two frames meanwhile), twice over, then the
project opened again from the app's own list, from its workspace (from the click to its card
painted).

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


SAVE = """
const done = arguments[arguments.length - 1];
const save = document.querySelector('button.principal');
const more = document.querySelector('button.mas');
const started = performance.now();
save.click();
let last = started;
let longest = 0;
const until = started + 300000;
const tick = () => {
  const now = performance.now();
  longest = Math.max(longest, now - last);
  last = now;
  // Written: nothing left to save, and the menu beside it no longer waits on the work.
  if (save.disabled && !more.disabled) done([now - started, longest]);
  else if (now > until) done([-1, longest]);
  else requestAnimationFrame(tick);
};
requestAnimationFrame(tick);
"""

FROM_LIST = OPEN.replace(
    """[...document.querySelectorAll('dialog[open] button')]
  .find((b) => b.textContent.includes('Buscar un archivo .vantile'))""",
    "document.querySelector('dialog[open] .lista-proyectos li button.md-list-item')",
)


def write_project(path, entries):
    subprocess.run(
        ["npx", "tsx", os.path.join(HERE, "support", "writeProjectFile.ts"), path, str(entries)],
        check=True,
    )


def run(j, script, what):
    ms = j.d.request("POST", j.d.s("/execute/async"), {"script": script, "args": []}, timeout=400)
    if (ms[0] if isinstance(ms, list) else ms) < 0:
        raise RuntimeError("%s did not end in time" % what)
    return ms


def one_open(display, path, then=False):
    """The open's time; with `then`, also the save's time and longest frame gap and the open
    from the app's list."""
    with bench_journey(display) as j:
        j.app.launch()
        j.skip_tour()
        time.sleep(SETTLE)  # the welcome screen's background loading and warm-up
        j.app.answer(path)
        j.press("Abrir un proyecto…")
        j.wait_for("//dialog[@open]//button[contains(., 'Buscar un archivo .vantile')]")
        ms = run(j, OPEN, "the open")
        if not then:
            return ms
        j.d.request("POST", j.d.s("/timeouts"), {"script": 600000})
        time.sleep(2)
        saved = []
        for _ in range(2):
            j.d.click(j.d.find("//button[@aria-label='Deshacer']"))
            time.sleep(1)
            saved.append(run(j, SAVE, "the save"))
        j.d.click(j.d.find("//button[@aria-label='Volver al inicio']"))
        time.sleep(2)
        j.press("Abrir un proyecto…")
        j.wait_for("//dialog[@open]//ul[contains(@class,'lista-proyectos')]//li")
        time.sleep(1)
        return ms, saved, run(j, FROM_LIST, "the open from the list")


def main():
    support.BINARY = os.path.abspath(sys.argv[1])
    files = tempfile.mkdtemp(prefix="vantile-bench-files-")
    long_path = os.path.join(files, "largo.vantile")
    short_path = os.path.join(files, "corto.vantile")
    write_project(long_path, LONG)
    write_project(short_path, SHORT)
    xvfb, display = support.start_xvfb()
    try:
        longs, shorts, saves, again, gaps, lists = [], [], [], [], [], []
        for _ in range(RUNS):
            opened, ((saved, gap), (second, gap2)), listed = one_open(
                display, long_path, then=True
            )
            longs.append(opened)
            saves.append(saved)
            again.append(second)
            gaps.append(max(gap, gap2))
            lists.append(listed)
            shorts.append(one_open(display, short_path))
        med = lambda xs: sorted(xs)[len(xs) // 2]  # noqa: E731
        runs = lambda xs: ", ".join("%.0f" % t for t in xs)  # noqa: E731
        print(
            "open %d history entries, real program: %.0f ms click to painted (median of %s; "
            "goal at most 3000 ms); %d entries: %.0f ms"
            % (LONG, med(longs), runs(longs), SHORT, med(shorts))
        )
        print(
            "  then: save %.0f ms (median of %s), a second save %.0f ms (median of %s), longest "
            "frame meanwhile %.0f ms; open from the app's list %.0f ms (median of %s)"
            % (med(saves), runs(saves), med(again), runs(again), med(gaps), med(lists), runs(lists))
        )
    finally:
        xvfb.terminate()
        shutil.rmtree(files, ignore_errors=True)


if __name__ == "__main__":
    main()
