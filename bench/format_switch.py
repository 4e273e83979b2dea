#!/usr/bin/env python3
"""Switching the shown format in the real program under Xvfb: from the click on a format's chip
to the new format painted on the canvas, counted in idle frames of the same canvas (goal: at most
2). "Painted" is the second frame after the page shows the new format: the first holds the
commit, the second the canvas's own paint. Adding a format (the click on a preset to the new
format painted) and undoing that addition (the click on "Deshacer" to the format before painted)
are counted the same way.

Usage: format_switch.py <path to vantile-automation>
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from live_canvas_drag import with_reference_card  # noqa: E402

SWITCHES = int(os.environ.get("SWITCHES", "9"))

IDLE_FRAME = """
const done = arguments[arguments.length - 1];
const times = [];
const tick = (t) => {
  times.push(t);
  if (times.length < 90) return requestAnimationFrame(tick);
  const gaps = times.slice(1).map((v, i) => v - times[i]).sort((a, b) => a - b);
  done(gaps[Math.floor(gaps.length / 2)]);
};
requestAnimationFrame(tick);
"""

SWITCH = """
const [index, done] = arguments;
const chips = document.querySelectorAll('ul[aria-label="Formatos"] .md-chip');
const chip = chips[index];
const name = chip.firstChild.textContent;
const caption = () => document.querySelector('.artboard figcaption')?.textContent ?? '';
const started = performance.now();
chip.click();
let seen = 0;
const tick = (t) => {
  if (caption().includes(name)) seen += 1;
  if (seen >= 2) return done(t - started);
  requestAnimationFrame(tick);
};
requestAnimationFrame(tick);
"""


# Adding a format, or undoing the addition: the click, then until the caption names another
# format and the list of formats has grown (or shrunk) by one, then the canvas's paint.
CHANGE = """
const [which, done] = arguments;
const chips = () => document.querySelectorAll('ul[aria-label="Formatos"] .md-chip').length;
const caption = () => document.querySelector('.artboard figcaption')?.textContent ?? '';
const target = which === 'undo'
  ? document.querySelector('button[aria-label="Deshacer"]')
  : document.querySelectorAll('div.elegir-formato > button')[which];
const before = caption();
const count = chips();
const started = performance.now();
target.click();
let seen = 0;
const tick = (t) => {
  if (caption() !== before && chips() !== count) seen += 1;
  if (seen >= 2) return done(t - started);
  requestAnimationFrame(tick);
};
requestAnimationFrame(tick);
"""


def report(what, times, frame):
    median = sorted(times)[len(times) // 2]
    print(
        "%s: %.0f ms click to painted (median of %s), idle frame %.1f ms: %.1f frames (goal at most 2)"
        % (what, median, ", ".join("%.0f" % t for t in times), frame, median / frame)
    )


def measure(j, d):
    d.click(d.find("//button[@aria-label='Añadir un formato']"))
    d.click(d.find("(//div[contains(@class,'elegir-formato')]/button)[2]"))
    j.wait_for("(//ul[@aria-label='Formatos']//button[contains(@class,'md-chip')])[2]")
    d.click(d.find("//*[contains(@class,'boards')]"))  # nothing selected, no field focused
    time.sleep(1)
    frame = d.run(IDLE_FRAME)
    times = []
    for i in range(SWITCHES):
        times.append(d.run(SWITCH, i % 2))
        time.sleep(0.5)
    report("format switch", times, frame)
    added, undone = [], []
    for i in range(SWITCHES):
        d.click(d.find("//button[@aria-label='Añadir un formato']"))
        j.wait_for("//div[contains(@class,'elegir-formato')]/button")
        time.sleep(0.5)
        added.append(d.run(CHANGE, 3 + i % 3))
        time.sleep(0.5)
        undone.append(d.run(CHANGE, "undo"))
        time.sleep(0.5)
    report("adding a format", added, frame)
    report("undoing an added format", undone, frame)


def main():
    with_reference_card(sys.argv[1], measure)


if __name__ == "__main__":
    main()
