// The sidebar's list of templates: re-applies the chosen one to the open project.
import type { ReactNode } from "react";
import { ASPECT_PRESETS } from "../model";
import { TemplateSketch } from "./TemplateSketch";
import { TEMPLATES, TEMPLATE_BACKGROUND_LABELS } from "./templates";

export interface TemplatesPanelProps {
  /** The project's `templateId`. */
  actual: string | null;
  /** The project has a release. */
  hayCancion: boolean;
  busy: boolean;
  onPick: (templateId: string) => void;
}

function presetLabel(id: string): string {
  return ASPECT_PRESETS.find((p) => p.id === id)?.label ?? id;
}

export function TemplatesPanel({
  actual,
  hayCancion,
  busy,
  onPick,
}: TemplatesPanelProps): ReactNode {
  return (
    <section className="md-card plantillas-panel">
      <h2>Plantillas</h2>
      {hayCancion ? (
        <p className="muted">
          Cambia la disposición sin perder la portada ni los textos. Es un solo paso de deshacer.
        </p>
      ) : (
        <p className="md-banner warn">
          Una plantilla coloca la portada, el título y el artista, así que primero hay que importar
          una canción desde la galería.
        </p>
      )}
      <ul className="plantillas">
        {TEMPLATES.map((plantilla) => (
          <li key={plantilla.id}>
            <button
              type="button"
              className={plantilla.id === actual ? "md-state activa" : "md-state"}
              disabled={busy || !hayCancion}
              onClick={() => onPick(plantilla.id)}
            >
              <TemplateSketch plantilla={plantilla} />
              <span className="ficha">
                <strong>{plantilla.name}</strong>
                <span>{plantilla.description}</span>
                <em>{TEMPLATE_BACKGROUND_LABELS[plantilla.background]}</em>
                <span className="formatos">
                  {plantilla.recommended.map((id) => (
                    <span key={id} className="md-chip dense">
                      {presetLabel(id)}
                    </span>
                  ))}
                </span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
