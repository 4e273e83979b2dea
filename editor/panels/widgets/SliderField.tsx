import { memo, useEffect, useState } from "react";
import { roundForDisplay } from "../format";
import { useLatestCallback } from "./useLatestCallback";

export interface SliderFieldProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
  min: number;
  max: number;
  step: number;
  format?: (value: number) => string;
}

/**
 * A range control. The thumb follows the pointer at once and stays there until the document
 * catches up, instead of snapping back while each change is still on its way.
 */
export function SliderField({ format, ...props }: SliderFieldProps) {
  // The shown text, not the formatter: callers hand a new formatter at each render.
  const text = format ? format(props.value) : String(roundForDisplay(props.value));
  const onChange = useLatestCallback(props.onChange);
  return <SliderInput {...props} text={text} onChange={onChange} />;
}

const SliderInput = memo(function SliderInput({
  label,
  value,
  onChange,
  min,
  max,
  step,
  text,
}: Omit<SliderFieldProps, "format"> & { text: string }) {
  const [moved, setMoved] = useState<number | null>(null);
  useEffect(() => {
    if (moved !== null && Math.abs(value - moved) <= step / 2) setMoved(null);
  }, [value, moved, step]);
  const shown = moved ?? value;
  return (
    <label className="campo deslizador">
      <span>{label}</span>
      <input
        type="range"
        aria-label={label}
        className="md-slider"
        value={shown}
        min={min}
        max={max}
        step={step}
        onBlur={() => setMoved(null)}
        onChange={(event) => {
          const n = Number(event.target.value);
          setMoved(n);
          onChange(n);
        }}
      />
      <em>{text}</em>
    </label>
  );
});
