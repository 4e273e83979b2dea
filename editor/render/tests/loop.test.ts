import type { Animation } from "../../model";
import { cycleFitsLoop, frameCount, frameTimes, snapTime, suggestCycle, wrapTime } from "../loop";

const cycle = (durationMs: number, kind: Animation["kind"] = "pulse"): Animation => ({
  kind,
  durationMs,
  phase: 0,
  easing: "sine",
  intensity: 1,
});

describe("loop fit", () => {
  it.each<[string, Animation, number, boolean]>([
    ["a cycle equal to the loop", cycle(2000), 2000, true],
    ["half the loop", cycle(1000), 2000, true],
    ["1500 in 2000", cycle(1500), 2000, false],
    ["2000 in 3000", cycle(2000), 3000, false],
    ["a suggested fraction of a millisecond", cycle(4000 / 3), 4000, true],
    ["2000 over 15 cycles despite rounding", cycle(2000 / 15), 2000, true],
    ["6000 over 7 cycles despite rounding", cycle(6000 / 7), 6000, true],
    ["a cycle of 0", cycle(0), 2000, false],
    ["kind none", cycle(1234, "none"), 2000, true],
    ["kind none with no cycle", cycle(0, "none"), 2000, true],
  ])("%s", (_name, animation, loop, fits) => {
    expect(cycleFitsLoop(animation, loop)).toBe(fits);
  });

  it.each([
    [1500, 2000, 2000],
    [2000, 3000, 1500],
    [1500, 4000, 4000 / 3],
    [5000, 2000, 2000],
    [0, 3000, 3000],
    [-10, 3000, 3000],
  ])("suggests for a cycle of %d in a %d loop: %d", (c, loop, expected) => {
    expect(suggestCycle(c, loop)).toBe(expected);
  });

  it("suggests only cycles that fit, across the timeline's loops", () => {
    for (const loop of [1000, 2000, 3000, 4000, 6000]) {
      for (let c = 100; c <= 6000; c += 70) {
        expect(cycleFitsLoop(cycle(suggestCycle(c, loop)), loop), `${c} in ${loop}`).toBe(true);
      }
    }
  });
});

describe("frames of an exported animation", () => {
  it("spaces the frames evenly from 0 without repeating the loop's end", () => {
    expect(frameCount(2000, 10)).toBe(20);
    const times = frameTimes(2000, 10);
    expect(times).toHaveLength(20);
    expect(times[0]).toBe(0);
    expect(times[1]).toBe(100);
    expect(times[19]).toBe(1900);
  });

  it.each([
    [1000, 0.4, 1],
    [1000, 0, 1],
    [1000, 2.5, 3],
    [3000, 15, 45],
  ])("a %d ms loop at %d fps has %d frames", (loop, fps, count) => {
    expect(frameCount(loop, fps)).toBe(count);
    expect(frameTimes(loop, fps)).toHaveLength(count);
  });
});

describe("time on the loop", () => {
  it.each([
    [-10, 2000, 1990],
    [2000, 2000, 0],
    [4500, 2000, 500],
    [-1e-14, 2000, 0],
    [Number.NaN, 2000, 0],
    [Number.POSITIVE_INFINITY, 2000, 0],
    [500, 0, 0],
    [500, -3, 0],
  ])("wraps %d into a %d loop as %d", (t, loop, expected) => {
    expect(wrapTime(t, loop)).toBe(expected);
  });

  it.each([
    [1994, 2000, 1990],
    [1996, 2000, 0],
    [1995, 2000, 0],
    [1234.6, 2000, 1230],
    [-4, 2000, 0],
    [-6, 2000, 1990],
  ])("snaps %d in a %d loop to %d", (t, loop, expected) => {
    expect(snapTime(t, loop)).toBe(expected);
  });
});
