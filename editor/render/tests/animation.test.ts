import type { Animation, AnimationKind, Easing } from "../../model";
import { animationAt, cyclePhase, IDENTITY_TRANSFORM, usesEasing } from "../animation";
import { easingCurve, isSmoothEasing } from "../easing";

const anim = (fields: Partial<Animation>): Animation => ({
  kind: "pulse",
  durationMs: 2000,
  phase: 0,
  easing: "linear",
  intensity: 1,
  ...fields,
});

describe("easing curves", () => {
  it.each<[Easing, number, number]>([
    ["linear", 0.25, 0.25],
    ["easeIn", 0.5, 0.25],
    ["easeOut", 0.5, 0.75],
    ["easeInOut", 0.25, 0.125],
    ["easeInOut", 0.75, 0.875],
    ["sine", 0.5, 0.5],
    ["sine", 1 / 3, 0.25],
  ])("%s at %d is %d", (easing, t, value) => {
    expect(easingCurve(easing)(t)).toBeCloseTo(value, 12);
  });

  it.each<Easing>(["linear", "easeIn", "easeOut", "easeInOut", "sine"])(
    "%s runs from 0 to 1",
    (easing) => {
      expect(easingCurve(easing)(0)).toBe(0);
      expect(easingCurve(easing)(1)).toBeCloseTo(1, 15);
    },
  );

  it("counts only the curves that start and end at zero speed as smooth", () => {
    const smooth = (["linear", "easeIn", "easeOut", "easeInOut", "sine"] as Easing[]).filter(
      isSmoothEasing,
    );
    expect(smooth).toEqual(["easeInOut", "sine"]);
  });
});

describe("animationAt", () => {
  it.each<[string, Animation, number, Partial<typeof IDENTITY_TRANSFORM>]>([
    ["pulse at the middle", anim({ intensity: 0.5, easing: "easeInOut" }), 1000, { scale: 1.06 }],
    ["pulse at a quarter", anim({ intensity: 0.5, easing: "easeInOut" }), 500, { scale: 1.03 }],
    ["pulse eased in at a quarter", anim({ easing: "easeIn" }), 500, { scale: 1 + 0.12 * 0.25 }],
    ["pulse at rest at 0 with phase 0", anim({ easing: "sine" }), 0, {}],
    ["pulse fullest at 0 with phase 0.5", anim({ phase: 0.5 }), 0, { scale: 1.12 }],
    ["pulse on the falling half", anim({ easing: "easeOut" }), 1500, { scale: 1 + 0.12 * 0.75 }],
    ["float at the middle rises 6 %", anim({ kind: "float" }), 1000, { offsetY: -0.06 }],
    ["breathe at the middle fades to 55 %", anim({ kind: "breathe" }), 1000, { alpha: 0.55 }],
    [
      "rotate at a quarter turns 90°",
      anim({ kind: "rotate", intensity: 0.2 }),
      500,
      { rotation: 90 },
    ],
    ["rotate with phase 0.25 at 0", anim({ kind: "rotate", phase: 0.25 }), 0, { rotation: 90 }],
    ["rotate ignores easing", anim({ kind: "rotate", easing: "easeIn" }), 1000, { rotation: 180 }],
    ["shimmer moves the gradient phase", anim({ kind: "shimmer" }), 500, { gradientPhase: 0.25 }],
    ["gradientShift does the same", anim({ kind: "gradientShift" }), 2500, { gradientPhase: 0.25 }],
    ["negative time wraps", anim({ kind: "rotate" }), -500, { rotation: 270 }],
    ["a cycle of 0 never moves", anim({ kind: "rotate", durationMs: 0 }), 700, {}],
    ["none", anim({ kind: "none" }), 1000, {}],
  ])("%s", (_name, animation, t, fields) => {
    const result = animationAt(animation, t);
    const expected = { ...IDENTITY_TRANSFORM, ...fields };
    for (const key of Object.keys(expected) as (keyof typeof expected)[]) {
      expect(result[key], key).toBeCloseTo(expected[key], 12);
    }
  });

  it("returns the identity without an animation", () => {
    expect(animationAt(undefined, 1234)).toEqual(IDENTITY_TRANSFORM);
  });

  it("keeps the cycle phase in [0, 1) for any time", () => {
    for (const t of [-1e-13, -2000, -1999.999, 0, 1999.9999999, 4000, 1e12]) {
      const p = cyclePhase(anim({ phase: 0.99 }), t);
      expect(p).toBeGreaterThanOrEqual(0);
      expect(p).toBeLessThan(1);
    }
  });

  it("uses easing and intensity only for the kinds that rise and fall", () => {
    const kinds: AnimationKind[] = [
      "none",
      "pulse",
      "float",
      "shimmer",
      "rotate",
      "gradientShift",
      "breathe",
    ];
    expect(kinds.filter(usesEasing)).toEqual(["pulse", "float", "breathe"]);
  });
});
