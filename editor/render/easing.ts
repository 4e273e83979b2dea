import type { Easing } from "../model";

export type EasingCurve = (t: number) => number;

const linear: EasingCurve = (t) => t;

const CURVES: Readonly<Record<Easing, EasingCurve>> = {
  linear,
  easeIn: (t) => t * t,
  easeOut: (t) => 1 - (1 - t) * (1 - t),
  easeInOut: (t) => (t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t)),
  sine: (t) => (1 - Math.cos(Math.PI * t)) / 2,
};

/** The curve of an easing; an easing from a foreign file that is not known runs linearly. */
export function easingCurve(easing: Easing): EasingCurve {
  return Object.hasOwn(CURVES, easing) ? CURVES[easing] : linear;
}

/** The two curves that leave and reach their ends at zero speed, so a cycle closes smoothly. */
export function isSmoothEasing(easing: Easing): boolean {
  return easing === "easeInOut" || easing === "sine";
}
