import type { Animation, AnimationKind } from "../model";
import { easingCurve } from "./easing";

/** What an animation does to its element at one instant. */
export interface AnimationTransform {
  /** Uniform scale about the element's centre. */
  readonly scale: number;
  /** Fraction of the element's pixel width. */
  readonly offsetX: number;
  /** Fraction of the element's pixel height; negative is up. */
  readonly offsetY: number;
  /** Degrees added to the element's rotation, clockwise. */
  readonly rotation: number;
  /** Factor on the element's opacity. */
  readonly alpha: number;
  /** Phase of the gradient motion, in [0, 1). */
  readonly gradientPhase: number;
}

export const IDENTITY_TRANSFORM: AnimationTransform = Object.freeze({
  scale: 1,
  offsetX: 0,
  offsetY: 0,
  rotation: 0,
  alpha: 1,
  gradientPhase: 0,
});

/** Kinds whose movement rises and falls with the eased wave. */
export function usesEasing(kind: AnimationKind): boolean {
  return kind === "pulse" || kind === "float" || kind === "breathe";
}

export function usesIntensity(kind: AnimationKind): boolean {
  return usesEasing(kind);
}

/** Position in the cycle, in [0, 1) for any time (negative included); 0 for an empty cycle. */
export function cyclePhase(animation: Animation, timeMs: number): number {
  if (!(animation.durationMs > 0)) return 0;
  const v = timeMs / animation.durationMs + animation.phase;
  const p = v - Math.floor(v);
  // v - floor(v) can round up to exactly 1 for tiny negative v.
  return p >= 1 ? 0 : p;
}

/** 0 at the start and end of the cycle, 1 at its middle. */
export function triangleWave(p: number): number {
  return 1 - Math.abs(2 * p - 1);
}

/** The transform of an animation (or none) at a time in milliseconds. */
export function animationAt(animation: Animation | undefined, timeMs: number): AnimationTransform {
  if (animation === undefined || animation.kind === "none") return IDENTITY_TRANSFORM;
  const p = cyclePhase(animation, timeMs);
  const kind = animation.kind;
  if (usesEasing(kind)) {
    const e = easingCurve(animation.easing)(triangleWave(p)) * animation.intensity;
    if (kind === "pulse") return { ...IDENTITY_TRANSFORM, scale: 1 + 0.12 * e };
    if (kind === "float") return { ...IDENTITY_TRANSFORM, offsetY: -0.06 * e };
    return { ...IDENTITY_TRANSFORM, alpha: 1 - 0.45 * e };
  }
  switch (kind) {
    case "rotate":
      return { ...IDENTITY_TRANSFORM, rotation: 360 * p };
    case "shimmer":
    case "gradientShift":
      return { ...IDENTITY_TRANSFORM, gradientPhase: p };
    default:
      // Kinds from foreign files that are not known stand still.
      return IDENTITY_TRANSFORM;
  }
}
