import { updateElementOp } from "../../canvas";
import type { Animation, AnimationKind, Easing, Element } from "../../model";
import { ANIMATION_KIND_LABELS, DEFAULT_ANIMATION, EASING_LABELS } from "../../model";
import {
  cycleFitsLoop,
  isSmoothEasing,
  suggestCycle,
  usesEasing,
  usesIntensity,
} from "../../render";
import { cycleSeconds, formatLoopTime, wholePercent } from "../format";
import type { ChoiceControl, Control, SectionInput } from "./controls";
import { optionsOf } from "./controls";

export const EASING_SHORT_LABELS: Readonly<Record<Easing, string>> = Object.freeze({
  linear: "Recta",
  easeIn: "Entra",
  easeOut: "Sale",
  easeInOut: "Suave",
  sine: "Onda",
});

/** The element's animation, or the defaults to start from when it has none. */
export function shownAnimation(element: Element): Animation {
  return element.animation ?? DEFAULT_ANIMATION;
}

export function isAnimated(element: Element): boolean {
  return element.animation !== undefined && element.animation.kind !== "none";
}

export interface AnimationView {
  kind: ChoiceControl;
  /** Empty while the element is not animated. */
  cycle: Control[];
  /** The cycle does not fit the loop: the warning's text and the fix. */
  misfit: { text: string; fix: string; apply: () => void } | null;
  settings: Control[];
  /** A note on an easing that does not close the loop smoothly, shown under "Curva". */
  easingNote: string | null;
  /** After the note. */
  intensity: Control[];
}

export function animationControls(input: SectionInput): AnimationView {
  const { project, element, edit, clave } = input;
  const shown = shownAnimation(element);
  const write = (patch: Partial<Animation>, suffix: string) =>
    edit(updateElementOp(element, { animation: { ...shown, ...patch } }), clave(suffix));
  const kind: ChoiceControl = {
    kind: "chips",
    label: "Tipo",
    value: isAnimated(element) ? shown.kind : "none",
    options: optionsOf({ ...ANIMATION_KIND_LABELS, none: "Ninguna" }, ANIMATION_KIND_LABELS),
    onChange: (v) =>
      v === "none"
        ? edit(updateElementOp(element, { animation: undefined }), clave("animKind"))
        : write({ kind: v as AnimationKind }, "animKind"),
  };
  if (!isAnimated(element)) {
    return { kind, cycle: [], misfit: null, settings: [], easingNote: null, intensity: [] };
  }
  const loopMs = project.loopDurationMs;
  const cycle: Control[] = [
    {
      kind: "slider",
      label: "Ciclo",
      value: shown.durationMs / 1000,
      min: 0.5,
      max: 6,
      step: 0.5,
      format: cycleSeconds,
      onChange: (v) => write({ durationMs: Math.round(v * 1000) }, "animDuration"),
    },
  ];
  let misfit: AnimationView["misfit"] = null;
  if (!cycleFitsLoop(shown, loopMs)) {
    // Not rounded to whole milliseconds: a rounded cycle would no longer fit the loop.
    const suggestion = suggestCycle(shown.durationMs, loopMs);
    misfit = {
      text:
        `El ciclo no cabe un número entero de veces en el bucle de ${String(loopMs / 1000)} s, ` +
        "así que el último fotograma no coincide con el primero y el GIF da un tirón al reiniciar.",
      fix: `Ajustar a ${formatLoopTime(suggestion)}`,
      apply: () => write({ durationMs: suggestion }, "animDuration"),
    };
  }
  const settings: Control[] = [
    {
      kind: "slider",
      label: "Desfase",
      value: shown.phase,
      min: 0,
      max: 0.99,
      step: 0.01,
      format: wholePercent,
      onChange: (phase) => write({ phase }, "animPhase"),
    },
  ];
  let easingNote: string | null = null;
  if (usesEasing(shown.kind)) {
    settings.push({
      kind: "segmented",
      label: "Curva",
      value: shown.easing,
      options: optionsOf(EASING_SHORT_LABELS, EASING_LABELS),
      onChange: (v) => write({ easing: v as Easing }, "animEasing"),
    });
    if (!isSmoothEasing(shown.easing)) {
      easingNote =
        `${EASING_LABELS[shown.easing]} llega al extremo con velocidad, así que se nota un ` +
        "quiebro al reiniciar. «Suave a los dos lados» y «Ondulada» son las que cierran sin tirón.";
    }
  }
  const intensity: Control[] = [];
  if (usesIntensity(shown.kind)) {
    intensity.push({
      kind: "slider",
      label: "Intensidad",
      value: shown.intensity,
      min: 0.05,
      max: 1,
      step: 0.05,
      format: wholePercent,
      onChange: (intensity) => write({ intensity }, "animIntensity"),
    });
  }
  return { kind, cycle, misfit, settings, easingNote, intensity };
}
