// A small drawing of a template's blocks, in the proportions of its first recommended format.
import type { ReactNode } from "react";
import { ASPECT_PRESETS, aspectOf, type Box } from "../model";
import type { Template } from "./templates";

/** Width of the sketch in units of a 100-unit height. */
export function sketchWidth(plantilla: Template): number {
  const id = plantilla.recommended[0] ?? "1-1";
  const preset = ASPECT_PRESETS.find((p) => p.id === id);
  const aspect = preset
    ? aspectOf(preset.ratio, preset.square ? "vertical" : preset.orientation)
    : 1;
  return Math.round(aspect * 100);
}

function Block({ box, w, className, rx }: { box: Box; w: number; className: string; rx: number }) {
  return (
    <rect
      className={className}
      x={box.x * w}
      y={box.y * 100}
      width={box.width * w}
      height={box.height * 100}
      rx={rx}
    />
  );
}

export function TemplateSketch({ plantilla }: { plantilla: Template }): ReactNode {
  const w = sketchWidth(plantilla);
  return (
    <svg
      viewBox={`0 0 ${w} 100`}
      className={`croquis ${plantilla.background}`}
      style={{ aspectRatio: `${w} / 100` }}
      aria-hidden="true"
    >
      <rect className="lienzo" x={0} y={0} width={w} height={100} />
      <Block
        box={plantilla.cover.box}
        w={w}
        className="portada"
        rx={plantilla.cover.cornerRadius * 100}
      />
      {plantilla.pill && <Block box={plantilla.pill.box} w={w} className="pastilla" rx={50} />}
      {plantilla.texts.map((text) => (
        <Block
          key={text.role}
          box={text.box}
          w={w}
          className={text.muted ? "texto tenue" : "texto"}
          rx={1}
        />
      ))}
      {plantilla.platforms && (
        <Block box={plantilla.platforms.box} w={w} className="plataformas" rx={1} />
      )}
    </svg>
  );
}
