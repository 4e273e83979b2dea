import { memo, useLayoutEffect, useRef } from "react";
import type { Control } from "./controls";
import {
  ChipsField,
  ColorField,
  NumberField,
  SegmentedField,
  SliderField,
  SwitchField,
} from "../widgets";

/** The newest control at each place of the list, pairs' halves included. */
type Latest = Map<string, Control>;

/**
 * Draws a section's controls with the form widgets, pairs side by side. The controls are made
 * afresh on every edit (every step of a drag): one whose shown values did not change is not
 * drawn again, and its handlers reach the newest control's, which know the newest element.
 */
export function ControlList({ controls }: { controls: readonly Control[] }) {
  const latest = useRef<Latest>(new Map()).current;
  // Once drawn, not while drawing: a render the page never shows must not answer a click.
  useLayoutEffect(() => {
    latest.clear();
    remember(latest, controls, "");
  });
  return <Controls controls={controls} latest={latest} prefix="" />;
}

function remember(latest: Latest, controls: readonly Control[], prefix: string): void {
  controls.forEach((control, i) => {
    const place = prefix + keyOf(control, i);
    latest.set(place, control);
    if (control.kind === "pair") remember(latest, control.controls, `${place}/`);
  });
}

function keyOf(control: Control, i: number): string {
  return control.kind === "pair"
    ? `pair:${control.controls[0].kind}:${i}`
    : `${control.kind}:${control.label}`;
}

interface ListProps {
  controls: readonly Control[];
  latest: Latest;
  prefix: string;
}

function Controls({ controls, latest, prefix }: ListProps) {
  return controls.map((control, i) => {
    const place = prefix + keyOf(control, i);
    return <ControlView key={place} place={place} control={control} latest={latest} />;
  });
}

interface ViewProps {
  control: Control;
  place: string;
  latest: Latest;
}

/** A handler that calls the newest control's handler of the same name at the same place. */
const isHandler = (name: string) => /^on[A-Z]/.test(name);

/**
 * Equal as shown: the same values, options and formatters (module functions); handlers are
 * never compared, as they are called through `latest`.
 */
function sameShown(a: unknown, b: unknown, depth = 0): boolean {
  if (Object.is(a, b)) return true;
  if (depth > 4 || typeof a !== "object" || typeof b !== "object" || a === null || b === null) {
    return false;
  }
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  if (keysA.length !== keysB.length) return false;
  const ra = a as Record<string, unknown>;
  const rb = b as Record<string, unknown>;
  return keysA.every((k) =>
    isHandler(k) && typeof ra[k] === "function" && typeof rb[k] === "function"
      ? true
      : Object.prototype.hasOwnProperty.call(rb, k) && sameShown(ra[k], rb[k], depth + 1),
  );
}

/** The control with each handler going to the newest control's at its place. */
function withLatestHandlers<C extends Control>(control: C, place: string, latest: Latest): C {
  const out: Record<string, unknown> = { ...control };
  for (const [name, value] of Object.entries(control)) {
    if (!isHandler(name) || typeof value !== "function") continue;
    out[name] = (...args: unknown[]) => {
      const newest = (latest.get(place) ?? control) as unknown as Record<string, unknown>;
      const handler = newest[name];
      return typeof handler === "function"
        ? (handler as (...a: unknown[]) => unknown)(...args)
        : undefined;
    };
  }
  return out as C;
}

const ControlView = memo(
  function ControlView({ control, place, latest }: ViewProps) {
    if (control.kind === "pair") {
      return (
        <div className="pareja">
          <Controls controls={control.controls} latest={latest} prefix={`${place}/`} />
        </div>
      );
    }
    const live = withLatestHandlers(control, place, latest);
    switch (live.kind) {
      case "number":
        return <NumberField {...live} />;
      case "slider":
        return <SliderField {...live} />;
      case "color":
        return <ColorField {...live} />;
      case "segmented":
        return <SegmentedField {...live} />;
      case "chips":
        return <ChipsField {...live} />;
      case "switch":
        return <SwitchField {...live} />;
    }
  },
  (a, b) => a.place === b.place && a.latest === b.latest && sameShown(a.control, b.control),
);
