import { useMemo } from "react";
import { createImageElement } from "../../canvas";
import type { Artboard, Background, BackgroundType, Id, ImageEffects, Project } from "../../model";
import { DEFAULT_IMAGE_EFFECTS, FIT_LABELS } from "../../model";
import { Icon } from "../../shell";
import { ElementPreview } from "../gallery/ElementPreview";
import { degrees, wholePercent } from "../format";
import { ColorField, InspectorSection, SegmentedField, SliderField, SwitchField } from "../widgets";
import {
  BACKGROUND_TYPE_LABELS,
  BACKGROUND_TYPE_ORDER,
  convertBackground,
  DEFAULT_BACKGROUND_TINT,
  stopLabel,
} from "./background";

export interface BackgroundEditorProps {
  project: Project;
  artboard: Artboard;
  onUpdate: (artboardId: Id, patch: { background: Background }) => void;
  onSubirImagen: () => void;
}

/** "Fondo" of the active artboard; every change writes the whole new background. */
export function BackgroundEditor({
  project,
  artboard,
  onUpdate,
  onSubirImagen,
}: BackgroundEditorProps) {
  const background = artboard.background;
  const set = (next: Background) => onUpdate(artboard.id, { background: next });
  const chooseType = (type: BackgroundType) => {
    if (type === "image" && background.type !== "image") {
      const first = Object.keys(project.assets)[0];
      if (first === undefined) onSubirImagen();
      else set({ type: "image", assetId: first, fit: "cover", effects: DEFAULT_IMAGE_EFFECTS });
      return;
    }
    set(convertBackground(background, type));
  };
  return (
    <InspectorSection title="Fondo">
      <SegmentedField
        label="Tipo"
        value={background.type}
        options={BACKGROUND_TYPE_ORDER.map((t) => ({ value: t, label: BACKGROUND_TYPE_LABELS[t] }))}
        onChange={chooseType}
      />
      {background.type === "solid" && (
        <ColorField
          label="Color"
          value={background.color}
          onChange={(color) => set({ ...background, color })}
        />
      )}
      {background.type === "gradient" && (
        <>
          {background.gradient.stops.map((stop, i, stops) => (
            <ColorField
              key={i}
              label={stopLabel(i, stops.length)}
              value={stop.color}
              onChange={(color) =>
                set({
                  ...background,
                  gradient: {
                    ...background.gradient,
                    stops: stops.map((s, j) => (j === i ? { ...s, color } : s)),
                  },
                })
              }
            />
          ))}
          {background.gradient.kind !== "radial" && (
            <SliderField
              label="Ángulo"
              value={background.gradient.angle}
              min={0}
              max={359}
              step={1}
              format={degrees}
              onChange={(angle) =>
                set({ ...background, gradient: { ...background.gradient, angle } })
              }
            />
          )}
        </>
      )}
      {background.type === "image" && (
        <ImageBackgroundControls
          project={project}
          background={background}
          set={set}
          onSubirImagen={onSubirImagen}
        />
      )}
      {background.type === "transparent" && (
        <p className="muted">
          Al exportar en PNG o WebP el fondo queda recortado. En JPEG saldría negro, y en GIF con el
          borde dentado.
        </p>
      )}
    </InspectorSection>
  );
}

type ImageBackground = Extract<Background, { type: "image" }>;

function ImageBackgroundControls({
  project,
  background,
  set,
  onSubirImagen,
}: {
  project: Project;
  background: ImageBackground;
  set: (next: Background) => void;
  onSubirImagen: () => void;
}) {
  const effects = background.effects;
  const setEffects = (patch: Partial<ImageEffects>) =>
    set({ ...background, effects: { ...effects, ...patch } });
  const tint = effects.tint;
  return (
    <>
      <div className="campo fondo-imagenes">
        <span>Imagen</span>
        <AssetStrip
          project={project}
          chosen={background.assetId}
          onChoose={(assetId) => set({ ...background, assetId })}
          onSubirImagen={onSubirImagen}
        />
      </div>
      <SegmentedField
        label="Encaje"
        value={background.fit}
        options={(["cover", "contain", "fill"] as const).map((fit) => ({
          value: fit,
          label: FIT_LABELS[fit],
        }))}
        onChange={(fit) => set({ ...background, fit })}
      />
      <SliderField
        label="Desenfoque"
        value={effects.blur}
        min={0}
        max={0.2}
        step={0.005}
        format={wholePercent}
        onChange={(blur) => setEffects({ blur })}
      />
      <SliderField
        label="Brillo"
        value={effects.brightness}
        min={0.2}
        max={2}
        step={0.05}
        format={wholePercent}
        onChange={(brightness) => setEffects({ brightness })}
      />
      <SliderField
        label="Blanco y negro"
        value={effects.grayscale}
        min={0}
        max={1}
        step={0.05}
        format={wholePercent}
        onChange={(grayscale) => setEffects({ grayscale })}
      />
      <SwitchField
        label="Velo de color"
        value={tint !== null}
        onChange={(on) => setEffects({ tint: on ? DEFAULT_BACKGROUND_TINT : null })}
      />
      {tint && (
        <>
          <ColorField
            label="Color del velo"
            value={tint.color}
            onChange={(color) => setEffects({ tint: { ...tint, color } })}
          />
          <SliderField
            label="Opacidad del velo"
            value={tint.opacity}
            min={0}
            max={1}
            step={0.05}
            format={wholePercent}
            onChange={(opacity) => setEffects({ tint: { ...tint, opacity } })}
          />
        </>
      )}
    </>
  );
}

/** One button per image of the project, then the one that brings a new image. */
function AssetStrip({
  project,
  chosen,
  onChoose,
  onSubirImagen,
}: {
  project: Project;
  chosen: Id;
  onChoose: (assetId: Id) => void;
  onSubirImagen: () => void;
}) {
  const assets = project.assets;
  // Rebuilt only when the assets change, so the previews are not drawn again on every edit.
  const elements = useMemo(
    () =>
      Object.values(assets).map((asset) =>
        createImageElement(asset.id, {
          imageAspect: asset.width / Math.max(asset.height, 1),
          artboardAspect: 1,
        }),
      ),
    [assets],
  );
  return (
    <div className="tira">
      {elements.map((element) => {
        const active = element.assetId === chosen;
        return (
          <button
            key={element.assetId}
            type="button"
            className={active ? "activa" : undefined}
            aria-pressed={active}
            onClick={() => onChoose(element.assetId)}
          >
            <ElementPreview project={project} element={element} />
          </button>
        );
      })}
      <button
        type="button"
        className="subir"
        title="Traer una imagen de este equipo"
        aria-label="Traer una imagen de este equipo"
        onClick={onSubirImagen}
      >
        <Icon nombre="mas" tamano={16} />
      </button>
    </div>
  );
}
