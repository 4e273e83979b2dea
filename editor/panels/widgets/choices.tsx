export interface ChoiceOption<T> {
  value: T;
  label: string;
  title?: string;
}

export interface ChoiceFieldProps<T> {
  label: string;
  value: T;
  options: readonly ChoiceOption<T>[];
  onChange: (value: T) => void;
}

/** One joined row of buttons; a click reports its option, also the one already chosen. */
export function SegmentedField<T>({ label, value, options, onChange }: ChoiceFieldProps<T>) {
  return (
    <div className="campo grupo">
      <span>{label}</span>
      <div className="md-segmented" role="group" aria-label={label}>
        {options.map((option, i) => (
          <button
            key={i}
            type="button"
            className={option.value === value ? "selected" : undefined}
            title={option.title}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        ))}
      </div>
    </div>
  );
}

/** Dense chips that wrap onto further rows; the chosen one is announced as pressed. */
export function ChipsField<T>({ label, value, options, onChange }: ChoiceFieldProps<T>) {
  return (
    <div className="campo chips">
      <span>{label}</span>
      <div className="fila-chips" role="group" aria-label={label}>
        {options.map((option, i) => {
          const chosen = option.value === value;
          return (
            <button
              key={i}
              type="button"
              className={chosen ? "md-chip dense selected" : "md-chip dense"}
              aria-pressed={chosen}
              title={option.title}
              onClick={() => onChange(option.value)}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}
