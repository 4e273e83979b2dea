// The export dialog's choices and what follows from them, apart from the view.
import type { Project } from "../model";
import { artboardForPreset, isTemporaryArtboard } from "./artboardForPreset";
import { EXPORT_FORMATS, type ExportFormatId } from "./formats";
import { planExport, type ExportPlan, type ExportRequest } from "./plan";
import { EXPORT_PRESETS, type ExportPreset } from "./presets";
import type { ExportProgress } from "./runner";
import { exportWarnings, type ExportWarning } from "./warnings";

export interface ExportChoices {
  presetId: string;
  format: ExportFormatId;
  /** Digits only; empty for the preset's own long side. */
  sizeText: string;
  /** Unset until the slider is moved. */
  quality: number | null;
  fps: number;
}

export const INITIAL_CHOICES: ExportChoices = Object.freeze({
  presetId: EXPORT_PRESETS[0].id,
  format: "png",
  sizeText: "",
  quality: null,
  fps: 10,
});

export function presetById(id: string): ExportPreset {
  return EXPORT_PRESETS.find((p) => p.id === id) ?? EXPORT_PRESETS[0];
}

/** What the typed size field keeps: its digits. */
export function sizeDigits(text: string): string {
  return text.replace(/\D/g, "");
}

export function requestFor(choices: ExportChoices, project: Project): ExportRequest {
  const preset = presetById(choices.presetId);
  const typed = Number(choices.sizeText);
  const format = EXPORT_FORMATS[choices.format];
  const request: ExportRequest = {
    ratio: preset.ratio,
    orientation: preset.orientation,
    format: choices.format,
    longestSide:
      choices.sizeText !== "" && Number.isInteger(typed) && typed > 0 ? typed : preset.longestSide,
    loopDurationMs: project.loopDurationMs,
  };
  if (format.defaultQuality !== null) request.quality = choices.quality ?? format.defaultQuality;
  if (format.supportsAnimation) request.fps = choices.fps;
  return request;
}

export interface PlanView {
  plan: ExportPlan | null;
  warnings: ExportWarning[];
}

export function planView(request: ExportRequest): PlanView {
  try {
    const plan = planExport(request);
    return { plan, warnings: exportWarnings(plan) };
  } catch {
    return { plan: null, warnings: [] };
  }
}

/** The muted size line, given the formatters of the interface. */
export function summaryLine(
  plan: ExportPlan,
  formatDimensions: (w: number, h: number) => string,
  formatByteSize: (bytes: number) => string,
): string {
  const frames = plan.frameCount > 1 ? ` · ${plan.frameCount} fotogramas a ${plan.fps} fps` : "";
  return `${formatDimensions(plan.width, plan.height)}${frames} · ${formatByteSize(plan.rawBytes)} sin comprimir`;
}

export function progressText(progress: ExportProgress): string {
  return progress.kind === "pintando"
    ? `Pintando ${progress.done} de ${progress.total} fotogramas…`
    : "Codificando el GIF…";
}

export function closingLine(project: Project, preset: ExportPreset): string {
  const board = artboardForPreset(project, preset.ratio, preset.orientation, preset.label);
  return isTemporaryArtboard(board)
    ? "Se exporta readaptando el formato principal."
    : "Se exporta el formato que ya compusiste.";
}

/**
 * Whether the export button is off. It also stays off while any export runs, a still included,
 * so that a second press cannot start a second export over the first.
 */
export function exportDisabled(state: {
  busy: boolean;
  view: PlanView;
  running: boolean;
  progress: ExportProgress | null;
}): boolean {
  return (
    state.busy ||
    state.running ||
    state.progress !== null ||
    state.view.plan === null ||
    state.view.warnings.some((w) => w.severity === "bloqueo")
  );
}

/** The banner after an export whose name was taken: which name the file got instead. */
export function takenNameNote(takenName: string, path: string): string {
  const written = path.split(/[/\\]/).pop() ?? path;
  return `Ya había un archivo «${takenName}» en la carpeta: no se ha tocado y este se guardó como «${written}».`;
}
