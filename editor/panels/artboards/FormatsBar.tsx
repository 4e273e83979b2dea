import { memo, useState } from "react";
import type { Artboard, AspectPreset, Id, Project } from "../../model";
import { ASPECT_PRESETS } from "../../model";
import { RatioGlyph, useConfirm } from "../../shell";
import { FormatCard } from "./FormatCard";
import { formatPixelSize } from "./pixelSize";
import { ZoomControl } from "./ZoomControl";

export interface FormatsBarProps {
  project: Project;
  activo: Id;
  busy: boolean;
  onSelect: (id: Id) => void;
  onAdd: (preset: AspectPreset) => void;
  onRemove: (id: Id) => void;
  onUpdate: (id: Id, patch: Partial<Omit<Artboard, "id">>) => void;
  onSetPrimary: (id: Id) => void;
  zoom: number;
  onZoom: (zoom: number) => void;
}

/**
 * The bar reads only the project's formats: an edit of the elements (every step of a drag) does
 * not draw it again.
 */
function sameFormats(a: FormatsBarProps, b: FormatsBarProps): boolean {
  const keys = Object.keys(b) as (keyof FormatsBarProps)[];
  return (
    Object.keys(a).length === keys.length &&
    keys.every((k) =>
      k === "project"
        ? a.project.artboards === b.project.artboards &&
          a.project.primaryArtboardId === b.project.primaryArtboardId
        : Object.is(a[k], b[k]),
    )
  );
}

/** The project's formats above the canvas, the preset chooser and the zoom. */
export const FormatsBar = memo(function FormatsBar(props: FormatsBarProps) {
  const { project, activo, busy, onSelect, onAdd, zoom, onZoom } = props;
  const [choosing, setChoosing] = useState(false);
  const confirmar = useConfirm();
  return (
    <div className="formatos">
      <ul role="list" aria-label="Formatos">
        {project.artboards.map((artboard) => {
          const chosen = artboard.id === activo;
          return (
            <li key={artboard.id}>
              <button
                type="button"
                className={chosen ? "md-chip dense selected" : "md-chip dense"}
                aria-pressed={chosen}
                title={formatPixelSize(artboard)}
                onClick={() => onSelect(artboard.id)}
              >
                {artboard.name}
                {artboard.id === project.primaryArtboardId && <em> principal</em>}
              </button>
            </li>
          );
        })}
        <li>
          <button
            type="button"
            className="md-icon-button small"
            title="Añadir un formato"
            aria-label="Añadir un formato"
            aria-expanded={choosing}
            disabled={busy}
            onClick={() => setChoosing((open) => !open)}
          >
            +
          </button>
        </li>
      </ul>
      {choosing && (
        <div className="elegir-formato">
          {ASPECT_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              disabled={busy}
              onClick={() => {
                setChoosing(false);
                onAdd(preset);
              }}
            >
              <RatioGlyph preset={preset} />
              <strong>{preset.hint ?? preset.label}</strong>
              <em>{preset.label}</em>
            </button>
          ))}
        </div>
      )}
      <div className="fila-inferior">
        <FormatCard {...props} confirmar={confirmar} />
        <ZoomControl zoom={zoom} onZoom={onZoom} />
      </div>
    </div>
  );
}, sameFormats);
