import { useMemo, useState, type ReactNode } from "react";
import type { Project } from "../model";
import { SegmentedField, SliderField } from "../panels";
import type { ExportResult } from "../project";
import { formatByteSize, formatDimensions, ModalDialog, useToast } from "../shell";
import {
  closingLine,
  exportDisabled,
  INITIAL_CHOICES,
  planView,
  presetById,
  progressText,
  requestFor,
  sizeDigits,
  summaryLine,
  takenNameNote,
  type ExportChoices,
} from "./dialogState";
import { ExportPreview } from "./ExportPreview";
import { EXPORT_FORMAT_IDS, EXPORT_FORMATS, type ExportFormatId } from "./formats";
import { exportPathLabel } from "./naming";
import type { ExportRequest } from "./plan";
import { EXPORT_PRESETS, FPS_CHOICES } from "./presets";
import type { ExportProgress } from "./runner";

export interface ExportDialogProps {
  project: Project;
  busy: boolean;
  onExport: (
    request: ExportRequest,
    presetLabel: string,
    onProgress: (progress: ExportProgress) => void,
  ) => Promise<ExportResult | null>;
  onClose: () => void;
}

const FPS_OPTIONS = FPS_CHOICES.map((n) => ({ value: n, label: `${n} fps` }));
const percent = (v: number) => `${Math.round(v * 100)} %`;

export function ExportDialog({ project, busy, onExport, onClose }: ExportDialogProps): ReactNode {
  const toast = useToast();
  const [choices, setChoices] = useState<ExportChoices>(INITIAL_CHOICES);
  const [progress, setProgress] = useState<ExportProgress | null>(null);
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<ExportResult | null>(null);
  const [error, setError] = useState<string | null>(null);

  const preset = presetById(choices.presetId);
  const format = EXPORT_FORMATS[choices.format];
  const request = useMemo(() => requestFor(choices, project), [choices, project]);
  const view = useMemo(() => planView(request), [request]);
  const choose = (patch: Partial<ExportChoices>) => setChoices((c) => ({ ...c, ...patch }));

  const start = async () => {
    setResult(null);
    setError(null);
    setRunning(true);
    try {
      const done = await onExport(request, preset.label, setProgress);
      if (done) {
        setResult(done);
        toast("Exportado", "ok", `${formatByteSize(done.bytes)} · ${exportPathLabel(done.path)}`);
      }
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    } finally {
      setProgress(null);
      setRunning(false);
    }
  };

  return (
    <ModalDialog titulo="Exportar" ancho="46rem" onClose={onClose}>
      <div className="export">
        <ExportPreview project={project} preset={preset} />
        <label className="field">
          <span>Formato y medida</span>
          <select value={preset.id} onChange={(e) => choose({ presetId: e.target.value })}>
            {EXPORT_PRESETS.map((p) => (
              <option key={p.id} value={p.id}>
                {`${p.label} — ${p.hint}`}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Archivo</span>
          <select
            value={choices.format}
            onChange={(e) => choose({ format: e.target.value as ExportFormatId })}
          >
            {EXPORT_FORMAT_IDS.map((id) => (
              <option key={id} value={id}>
                {id.toUpperCase()}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Lado mayor en píxeles (opcional)</span>
          <input
            type="text"
            inputMode="numeric"
            value={choices.sizeText}
            placeholder={String(preset.longestSide)}
            onChange={(e) => choose({ sizeText: sizeDigits(e.target.value) })}
          />
        </label>
        {format.defaultQuality !== null && (
          <SliderField
            label="Calidad"
            min={0.4}
            max={1}
            step={0.01}
            value={choices.quality ?? format.defaultQuality}
            format={percent}
            onChange={(quality) => choose({ quality })}
          />
        )}
        {format.supportsAnimation && (
          <SegmentedField
            label="Fotogramas"
            value={choices.fps}
            options={FPS_OPTIONS}
            onChange={(fps) => choose({ fps })}
          />
        )}
        {view.plan && (
          <p className="muted">{summaryLine(view.plan, formatDimensions, formatByteSize)}</p>
        )}
        {view.warnings.map((w, i) => (
          <div key={i} className={`md-banner ${w.severity === "bloqueo" ? "error" : "warn"}`}>
            {w.message}
          </div>
        ))}
        <button
          type="button"
          className="md-button md-state filled"
          disabled={exportDisabled({ busy, view, running, progress })}
          onClick={() => void start()}
        >
          Elegir carpeta y exportar
        </button>
        {progress && <div className="md-banner info">{progressText(progress)}</div>}
        {result && (
          <div className="md-banner success">
            Guardado · {formatByteSize(result.bytes)}
            <br />
            <code title={result.path}>{exportPathLabel(result.path)}</code>
            {result.takenName && (
              <>
                <br />
                {takenNameNote(result.takenName, result.path)}
              </>
            )}
          </div>
        )}
        {error !== null && <div className="md-banner error">{error}</div>}
        <p className="muted">{closingLine(project, preset)}</p>
      </div>
    </ModalDialog>
  );
}
