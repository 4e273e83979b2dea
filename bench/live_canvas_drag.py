#!/usr/bin/env python3
"""Live canvas in the real program under Xvfb: a drag of an element of the reference card
against the same canvas repainting idle (goal: at least 0.9).

What drives the frames here: Xvfb has no DRM device, so WebKitGTK paces the page's frames with a
60 Hz timer thread in the program ("VBlankMonitor") and starts a frame only once the last one is
composited. The compositor rasterizes in Mesa's llvmpipe (the live canvas, without a GPU device,
is painted by the graphics library on the CPU), on the same two cores as the page: about 100 ms of CPU per frame for the idle card, so the rate is bound by that work (8 to
45 fps), never by the 60 Hz clock, and the work per frame moves with the machine's load. Frames
per second against the wall clock are therefore a poor figure. The headline is the work per frame
instead: CPU time of the web process (all of its threads) per frame the page shows, idle against
dragging, in short windows taken in turns (idle then drag, drag then idle), the median of the
pairs' ratios in each launch and the median of the launches' medians. A frame that costs more
while dragging lowers it, whatever the clock does. The page's own main thread and the wall-clock
rate are printed beside it.

Usage: live_canvas_drag.py <path to vantile-automation>
Environment: RUNS (launches, 3), PAIRS (idle/drag pairs per launch, 6), SECONDS (per window, 2).
"""

import contextlib
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import support  # noqa: E402

RUNS = int(os.environ.get("RUNS", "3"))
PAIRS = int(os.environ.get("PAIRS", "6"))
SECONDS = float(os.environ.get("SECONDS", "2"))
TICK = os.sysconf("SC_CLK_TCK")

# A frame counter on the page's own frame clock; it stays installed for the whole launch.
COUNT_FRAMES = (
    "if (window.__benchFrames === undefined) { window.__benchFrames = 0;"
    " const tick = () => { window.__benchFrames++; requestAnimationFrame(tick); };"
    " requestAnimationFrame(tick); }"
)
READ_FRAMES = "return [window.__benchFrames, performance.now()];"


def card(j):
    """The reference card: a title, a sticker, a shape and the platform badges."""
    import editing as e

    j.skip_tour()
    e.blank_project(j)
    e.rename(j, "Referencia")
    for label in ("Rectángulo", "Plataformas"):
        e.add_from_menu(j, label)
    e.add_sticker(j, "fuego", "Fuego")
    e.add_text(j, "Ya disponible")


def _stat(path):
    """Name and CPU seconds (user + system) of a /proc stat file."""
    with open(path) as f:
        text = f.read()
    name = text[text.index("(") + 1 : text.rindex(")")]
    fields = text[text.rindex(")") + 2 :].split()
    return name, (int(fields[11]) + int(fields[12])) / TICK, int(fields[1])


def web_process(program):
    """The page's process: the program's child named WebKitWebProcess."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            name, _, parent = _stat("/proc/%s/stat" % entry)
        except (OSError, ValueError):
            continue
        if parent == program and name.startswith("WebKitWebProc"):
            return int(entry)
    raise SystemExit("no web process under the program")


# The web process's threads by what they do, from their names (main is the page's own thread).
THREADS = [
    ("main", ()),
    ("raster", ("llvmpipe",)),
    ("jit", ("JITWorker",)),
    ("gc", ("Heap Helper", "t Helper Thread")),
    ("ipc", ("ReceiveQueue",)),
    ("compositor", ("eadedCompositor", "SkiaGPUWorker", "SkiaCPUWorker")),
]


class Cpu:
    """CPU seconds of the web process: in all, in Mesa's rasterizer threads, on its main thread."""

    def __init__(self, pid):
        self.pid = pid

    def read(self):
        """The process total and each live thread's (kind, seconds) by thread id."""
        threads = {}
        for tid in os.listdir("/proc/%d/task" % self.pid):
            try:
                name, seconds, _ = _stat("/proc/%d/task/%s/stat" % (self.pid, tid))
            except (OSError, ValueError):
                continue  # the thread ended meanwhile; the process total keeps its time
            kind = "main" if int(tid) == self.pid else None
            for key, prefixes in THREADS[1:]:
                if kind is None and name.startswith(prefixes):
                    kind = key
            threads[tid] = (kind, seconds)
        return _stat("/proc/%d/stat" % self.pid)[1], threads

    @staticmethod
    def spent(start, end):
        """CPU seconds between two reads, in all and by kind of thread. A thread that ended in
        between counts in the total only; one that started counts from nothing."""
        spent = {key: 0.0 for key, _ in THREADS}
        spent["total"] = end[0] - start[0]
        for tid, (kind, seconds) in end[1].items():
            if kind is not None:
                spent[kind] += seconds - start[1].get(tid, (kind, 0.0))[1]
        return spent


def window(d, cpu, body):
    """Frames, seconds and CPU seconds spent while body() runs."""
    frames0, t0 = d.js(READ_FRAMES)
    c0 = cpu.read()
    body()
    frames1, t1 = d.js(READ_FRAMES)
    spent = Cpu.spent(c0, cpu.read())
    frames = max(frames1 - frames0, 1)
    return {
        "fps": frames * 1000 / (t1 - t0),
        "ms": {k: v * 1000 / frames for k, v in spent.items()},
    }


def drag_actions(d):
    """A drag of the element under the canvas's centre, back and forth, about SECONDS long."""
    box = d.js(
        "const r = document.querySelector('.lienzo canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height];"
    )
    cx, cy = int(box[0] + box[2] / 2), int(box[1] + box[3] / 2)
    moves = []
    for i in range(int(SECONDS * 60)):
        # Back and forth around the centre: a drag that never ends at the edges.
        dx = int(box[2] * 0.2 * ((i % 60) / 30 - 1))
        moves.append({"type": "pointerMove", "duration": 16, "x": cx + dx, "y": cy})
    actions = [
        {"type": "pointerMove", "duration": 0, "x": cx, "y": cy},
        {"type": "pointerDown", "button": 0},
        *moves,
        {"type": "pointerMove", "duration": 16, "x": cx, "y": cy},
        {"type": "pointerUp", "button": 0},
    ]
    body = {
        "actions": [
            {"type": "pointer", "id": "raton", "parameters": {"pointerType": "mouse"}, "actions": actions}
        ]
    }
    return lambda: d.request("POST", d.s("/actions"), body, timeout=120)


@contextlib.contextmanager
def bench_journey(display):
    """A fresh data folder and the program over it on `display`, driven as a journey drives it;
    everything is cleaned up afterwards."""
    root = tempfile.mkdtemp(prefix="vantile-bench-")
    app = support.Program(root, display)

    class Bench(support.Journey):
        def runTest(self):
            pass

    j = Bench()
    j.app, j.d = app, app.driver
    try:
        yield j
    finally:
        app.close()
        shutil.rmtree(root, ignore_errors=True)


def with_reference_card(binary, run):
    """Starts the program under Xvfb on the reference card, nothing selected, and calls
    run(journey, driver); cleans everything up afterwards."""
    support.BINARY = os.path.abspath(binary)
    xvfb, display = support.start_xvfb()
    try:
        with bench_journey(display) as j:
            j.app.launch()
            card(j)
            d = j.d
            d.click(d.find("//*[contains(@class,'boards')]"))  # nothing selected, no field focused
            run(j, d)
    finally:
        xvfb.terminate()


def one_launch(j, d, results):
    cpu = Cpu(web_process(j.app.pid()))
    d.js(COUNT_FRAMES)
    drag = drag_actions(d)
    idle = lambda: time.sleep(SECONDS)  # noqa: E731
    # Warm-up: the first frames and the first drag compile what the rest runs.
    window(d, cpu, idle)
    window(d, cpu, drag)
    pairs = []
    for i in range(PAIRS):
        if i % 2 == 0:
            a, b = window(d, cpu, idle), window(d, cpu, drag)
        else:
            b, a = window(d, cpu, drag), window(d, cpu, idle)
        pairs.append((a, b))
    import editing as e

    # The drags really moved the element under the centre, as edits of it (drags close in time
    # coalesce into one entry).
    name = d.js("return document.querySelector('.capas li.activa .nombre')?.textContent ?? '';")
    newest = e.history(j)[:1]
    if not name or newest != ["Editar " + name]:
        raise SystemExit("the drags did not edit the element: %r" % newest)
    results.append(pairs)


def median(values):
    return statistics.median(values)


def report(runs):
    def per_run(f):
        return [median([f(a, b) for a, b in pairs]) for pairs in runs]

    def line(label, values, goal=""):
        print(
            "%s: %.2f (median of launches' medians %s)%s"
            % (label, median(values), ", ".join("%.2f" % v for v in values), goal)
        )

    work = per_run(lambda a, b: a["ms"]["total"] / b["ms"]["total"])
    rate = per_run(lambda a, b: b["fps"] / a["fps"])
    parts = (
        ("total", "web process"),
        ("raster", "  rasterizer (llvmpipe)"),
        ("main", "  page's main thread"),
        ("jit", "  JavaScript compiler"),
        ("gc", "  garbage collector helpers"),
        ("ipc", "  IPC receive queue"),
        ("compositor", "  compositor and layer painting"),
    )
    for key, label in parts:
        idle = per_run(lambda a, b: a["ms"][key])
        busy = per_run(lambda a, b: b["ms"][key])
        print(
            "%s, CPU ms per frame: idle %.1f, dragging %.1f (launches: %s)"
            % (
                label,
                median(idle),
                median(busy),
                "; ".join("%.1f/%.1f" % p for p in zip(idle, busy)),
            )
        )
    fps = per_run(lambda a, b: a["fps"]), per_run(lambda a, b: b["fps"])
    print(
        "frames per second by the wall clock: idle %.1f, dragging %.1f (launches: %s)"
        % (median(fps[0]), median(fps[1]), "; ".join("%.1f/%.1f" % p for p in zip(*fps)))
    )
    line("drag / idle by the wall clock", rate)
    line("live canvas dragging / idle, work per frame", work, " (goal at least 0.9)")


def main():
    runs = []
    for _ in range(RUNS):
        with_reference_card(sys.argv[1], lambda j, d: one_launch(j, d, runs))
    print("load average at the end: %.1f %.1f %.1f" % os.getloadavg())
    report(runs)


if __name__ == "__main__":
    main()
