import type { FrameSource } from "../playbackClock";
import { PlaybackClockController } from "../playbackClock";

/** A display whose frames and monotonic clock the test drives. */
class FakeDisplay implements FrameSource {
  nowMs = 10_000;
  private pending = new Map<number, () => void>();
  private next = 1;

  now = () => this.nowMs;
  requestFrame = (callback: () => void) => {
    const id = this.next++;
    this.pending.set(id, callback);
    return id;
  };
  cancelFrame = (id: number) => {
    this.pending.delete(id);
  };

  get waiting(): number {
    return this.pending.size;
  }

  /** Advances the clock and runs the frame callbacks that were waiting. */
  frame(afterMs: number): void {
    this.nowMs += afterMs;
    const due = [...this.pending.values()];
    this.pending.clear();
    for (const callback of due) callback();
  }
}

function setup(loopMs = 2000) {
  const display = new FakeDisplay();
  const clock = new PlaybackClockController(loopMs, display);
  return { display, clock };
}

describe("PlaybackClockController", () => {
  it("starts paused at 0 and asks for no frames", () => {
    const { display, clock } = setup();
    expect(clock.state).toMatchObject({ timeMs: 0, playing: false });
    expect(display.waiting).toBe(0);
  });

  it("plays in real time, wraps at the loop's end and is not snapped while playing", () => {
    const { display, clock } = setup();
    clock.play();
    display.frame(16.7);
    expect(clock.timeMs).toBeCloseTo(16.7, 9);
    display.frame(2000);
    expect(clock.timeMs).toBeCloseTo(16.7, 9);
    expect(clock.playing).toBe(true);
    expect(display.waiting).toBe(1);
  });

  it("pauses on the 10-ms step and plays on from there", () => {
    const { display, clock } = setup();
    clock.play();
    display.frame(1234.6);
    clock.pause();
    expect(clock.timeMs).toBe(1230);
    expect(display.waiting).toBe(0);
    display.frame(500);
    expect(clock.timeMs).toBe(1230);
    clock.toggle();
    display.frame(100);
    expect(clock.timeMs).toBeCloseTo(1330, 9);
  });

  it.each([
    [0, -1, 1990],
    [1990, 1, 0],
    [1234, 3, 1260],
    [500, -60, 1900],
  ])("steps from %d by %d to %d, stopping the clock", (from, n, to) => {
    const { display, clock } = setup();
    clock.seek(from);
    clock.play();
    clock.step(n);
    expect(clock.state).toMatchObject({ timeMs: to, playing: false });
    expect(display.waiting).toBe(0);
  });

  it("seeks to the snapped, wrapped instant and stops", () => {
    const { clock } = setup();
    clock.play();
    clock.seek(2004);
    expect(clock.state).toMatchObject({ timeMs: 0, playing: false });
    clock.seek(-7);
    expect(clock.timeMs).toBe(1990);
  });

  it("wraps into a new loop length, and keeps running from there while playing", () => {
    const { display, clock } = setup(4000);
    clock.seek(3000);
    clock.setLoopDuration(2000);
    expect(clock.timeMs).toBe(1000);
    clock.play();
    // From 1000, 1500 ms on: 2500 ms after the start mark, once round the loop, at 500.
    display.frame(1500);
    clock.setLoopDuration(1200);
    expect(clock.timeMs).toBe(500);
    display.frame(100);
    expect(clock.timeMs).toBeCloseTo(600, 9);
  });

  it("tells listeners of every change and gives a new snapshot only then", () => {
    const { display, clock } = setup();
    const heard: number[] = [];
    const stop = clock.subscribe(() => heard.push(clock.timeMs));
    const before = clock.state;
    clock.pause();
    expect(clock.state).toBe(before);
    clock.play();
    display.frame(50);
    stop();
    display.frame(50);
    expect(heard).toEqual([0, 50]);
    expect(clock.state).not.toBe(before);
  });

  it("stops asking for frames while detached and resumes when attached", () => {
    const { display, clock } = setup();
    clock.play();
    clock.detach();
    expect(display.waiting).toBe(0);
    display.frame(300);
    clock.attach();
    display.frame(10);
    expect(clock.timeMs).toBeCloseTo(310, 9);
    expect(clock.playing).toBe(true);
  });
});
