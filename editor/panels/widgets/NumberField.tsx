import type { ChangeEvent } from "react";
import { memo } from "react";
import { roundForDisplay } from "../format";
import { useDraft } from "./useDraft";
import { useLatestCallback } from "./useLatestCallback";

export interface NumberFieldProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
  step?: number;
  min?: number;
  max?: number;
  suffix?: string;
}

/** Reads a typed number; blank or unreadable text gives nothing. */
export function parseNumberText(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const n = Number(trimmed);
  return Number.isFinite(n) ? n : null;
}

/** A number input; min and max limit its arrows only, callers clamp typed numbers. */
export function NumberField(props: NumberFieldProps) {
  const onChange = useLatestCallback(props.onChange);
  return <NumberInput {...props} onChange={onChange} />;
}

const NumberInput = memo(function NumberInput({
  label,
  value,
  onChange,
  step = 1,
  min,
  max,
  suffix,
}: NumberFieldProps) {
  const shown = String(Number.isFinite(value) ? roundForDisplay(value) : 0);
  const draft = useDraft(shown);
  const change = (event: ChangeEvent<HTMLInputElement>) => {
    draft.change(event.target.value);
    const n = parseNumberText(event.target.value);
    if (n !== null) onChange(n);
  };
  return (
    <label className="campo">
      <span>{label}</span>
      <input
        type="number"
        aria-label={label}
        value={draft.text}
        step={step}
        min={min}
        max={max}
        onFocus={draft.focus}
        onBlur={draft.blur}
        onChange={change}
      />
      {suffix !== undefined && <em>{suffix}</em>}
    </label>
  );
});
