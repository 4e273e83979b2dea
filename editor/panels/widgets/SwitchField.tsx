export interface SwitchFieldProps {
  label: string;
  value: boolean;
  onChange: (value: boolean) => void;
}

export function SwitchField({ label, value, onChange }: SwitchFieldProps) {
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
}
