import { memo, useState } from "react";
import { COLOR_TEXT_PATTERN } from "../colors";
import { useLatestCallback } from "./useLatestCallback";

export interface ColorFieldProps {
  label: string;
  value: string;
  onChange: (color: string) => void;
}

/** What the system colour picker can show: "#rrggbb" in lower case. */
function swatchColor(value: string): string {
  const six = value.slice(0, 7);
  return /^#[0-9a-fA-F]{6}$/.test(six) ? six.toLowerCase() : "#000000";
}

/** A swatch that opens the system picker and a text field that reports well-formed colours. */
export function ColorField(props: ColorFieldProps) {
  const onChange = useLatestCallback(props.onChange);
  return <ColorInputs {...props} onChange={onChange} />;
}

const ColorInputs = memo(function ColorInputs({ label, value, onChange }: ColorFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <div className="campo color">
      <span>{label}</span>
      <input
        type="color"
        aria-label={label}
        value={swatchColor(value)}
        onChange={(event) => onChange(event.target.value)}
      />
      <input
        type="text"
        aria-label={`${label} (hexadecimal)`}
        spellCheck={false}
        value={typed ?? value}
        onFocus={() => setTyped(value)}
        onBlur={() => setTyped(null)}
        onChange={(event) => {
          const text = event.target.value.trim();
          setTyped(text);
          if (COLOR_TEXT_PATTERN.test(text)) onChange(text);
        }}
      />
    </div>
  );
});
