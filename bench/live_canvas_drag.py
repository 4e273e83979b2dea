#!/usr/bin/env python3
"""Live canvas in the real program under Xvfb: frames per second while a drag moves an element
of a reference card, against the same canvas repainting idle. Prints the ratio (goal: at least
0.9). The frames are read from the page's own frame clock (requestAnimationFrame timestamps).

Usage: live_canvas_drag.py <path to vantile-automation>
"""

import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import support  # noqa: E402

SECONDS = float(os.environ.get("SECONDS_PER_RUN", "3"))
RECORD = (
    "window.__benchFrames = []; const tick = (t) => { if (window.__benchFrames) {"
    " window.__benchFrames.push(t); requestAnimationFrame(tick); } };"
    " requestAnimationFrame(tick);"
)
READ = (
    "const f = window.__benchFrames; window.__benchFrames = null;"
    " return f.length > 1 ? (f.length - 1) * 1000 / (f[f.length - 1] - f[0]) : 0;"
)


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


def idle_fps(d):
    d.js(RECORD)
    time.sleep(SECONDS)
    return d.js(READ)


def drag_fps(d):
    box = d.js(
        "const r = document.querySelector('.lienzo canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height];"
    )
    cx, cy = int(box[0] + box[2] / 2), int(box[1] + box[3] / 2)
    steps = int(SECONDS * 60)
    moves = []
    for i in range(steps):
        # Round and round the centre: a drag that never ends at the edges.
        dx = int(box[2] * 0.2 * ((i % 60) / 30 - 1))
        moves.append({"type": "pointerMove", "duration": 16, "x": cx + dx, "y": cy})
    actions = [
        {"type": "pointerMove", "duration": 0, "x": cx, "y": cy},
        {"type": "pointerDown", "button": 0},
        *moves,
        {"type": "pointerUp", "button": 0},
    ]
    d.js(RECORD)
    d.request(
        "POST",
        d.s("/actions"),
        {"actions": [{"type": "pointer", "id": "raton", "parameters": {"pointerType": "mouse"}, "actions": actions}]},
        timeout=120,
    )
    return d.js(READ)


def with_reference_card(binary, run):
    """Starts the program under Xvfb on the reference card, nothing selected, and calls
    run(journey, driver); cleans everything up afterwards."""
    support.BINARY = os.path.abspath(binary)
    xvfb, display = support.start_xvfb()
    root = tempfile.mkdtemp(prefix="vantile-bench-")
    app = support.Program(root, display)

    class Bench(support.Journey):
        def runTest(self):
            pass

    j = Bench()
    j.app, j.d = app, app.driver
    try:
        app.launch()
        card(j)
        d = app.driver
        d.click(d.find("//*[contains(@class,'boards')]"))  # nothing selected, no field focused
        run(j, d)
    finally:
        app.close()
        xvfb.terminate()
        shutil.rmtree(root, ignore_errors=True)


def measure(j, d):
    idle, drag = [], []
    for _ in range(3):
        idle.append(idle_fps(d))
        drag.append(drag_fps(d))
    idle_m, drag_m = sorted(idle)[1], sorted(drag)[1]
    print("live canvas idle: %.1f fps (median of %s)" % (idle_m, ", ".join("%.1f" % v for v in idle)))
    print("live canvas while dragging: %.1f fps (median of %s)" % (drag_m, ", ".join("%.1f" % v for v in drag)))
    import editing as e

    # The drags really moved the sticker: they are in the history.
    if "Editar Fuego" not in e.history(j):
        raise SystemExit("the drags did not move the element")
    ratio = drag_m / idle_m if idle_m else 0
    print("drag / idle: %.2f (goal at least 0.9)" % ratio)


def main():
    with_reference_card(sys.argv[1], measure)


if __name__ == "__main__":
    main()
