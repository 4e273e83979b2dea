import { memo } from "react";
import { useLatestCallback } from "./useLatestCallback";

export interface SwitchFieldProps {
  label: string;
  value: boolean;
  onChange: (value: boolean) => void;
}

export function SwitchField(props: SwitchFieldProps) {
  const onChange = useLatestCallback(props.onChange);
  return <SwitchInput {...props} onChange={onChange} />;
}

const SwitchInput = memo(function SwitchInput({ label, value, onChange }: SwitchFieldProps) {
  return (
    <label className="campo interruptor">
      <span>{label}</span>
      <input
        type="checkbox"
        role="switch"
        className="md-switch"
        checked={value}
        onChange={(event) => onChange(event.target.checked)}
      />
    </label>
  );
});
