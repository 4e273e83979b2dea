import type { ReactNode } from "react";
import { ASPECT_PRESETS, pixelSize, presetTitle, type AspectPreset } from "../../model";

/** A preset's rectangle, long side `lado`, centred in a square picture 4 wider. */
export function RatioGlyph({
  preset,
  lado = 30,
}: {
  preset: AspectPreset;
  lado?: number;
}): ReactNode {
  const orientation = preset.square ? "vertical" : preset.orientation;
  const { width, height } = pixelSize(preset.ratio, orientation, lado);
  const side = lado + 4;
  return (
    <svg
      className="proporcion"
      width={side}
      height={side}
      viewBox={`0 0 ${side} ${side}`}
      aria-hidden="true"
    >
      <rect x={(side - width) / 2} y={(side - height) / 2} width={width} height={height} rx={2} />
    </svg>
  );
}

export function RatioPicker({
  valor,
  onChange,
}: {
  valor: AspectPreset;
  onChange: (preset: AspectPreset) => void;
}): ReactNode {
  return (
    <fieldset className="elegir-proporcion">
      <legend>Formato</legend>
      {ASPECT_PRESETS.map((preset) => {
        const chosen = preset.id === valor.id;
        return (
          <button
            key={preset.id}
            type="button"
            className={chosen ? "md-state activo" : "md-state"}
            aria-pressed={chosen}
            title={presetTitle(preset)}
            onClick={() => onChange(preset)}
          >
            <RatioGlyph preset={preset} lado={22} />
            <span>{preset.label}</span>
          </button>
        );
      })}
    </fieldset>
  );
}
