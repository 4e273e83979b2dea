import type { Artboard, Project } from "../../model";
import type { PlaybackClock } from "../../render";
import { hasAnimation, loopMismatches, TIME_STEP_MS } from "../../render";
import { Icon } from "../../shell";
import { formatLoopTime } from "../format";
import { LOOP_CHOICES, loopMismatchText } from "./timelineText";

export interface TimelineProps {
  project: Project;
  artboard: Artboard;
  cabezal: PlaybackClock;
  onLoopDuration: (ms: number) => void;
}

/** Plays and scrubs the loop and sets its length; nothing while nothing is animated. */
export function Timeline({ project, artboard, cabezal, onLoopDuration }: TimelineProps) {
  if (!hasAnimation(project)) return null;
  const loopMs = project.loopDurationMs;
  const last = loopMs - TIME_STEP_MS;
  const mismatches = loopMismatches(project, artboard);
  const playLabel = cabezal.playing ? "Pausar" : "Reproducir";
  return (
    <div className="cabezal">
      <div className="mandos">
        <button
          type="button"
          className="md-icon-button small"
          title={playLabel}
          aria-label={playLabel}
          onClick={() => cabezal.toggle()}
        >
          <Icon nombre={cabezal.playing ? "pausa" : "reproducir"} />
        </button>
        <button
          type="button"
          className="md-icon-button small"
          title="Un paso atrás"
          aria-label="Un paso atrás"
          onClick={() => cabezal.step(-1)}
        >
          ‹
        </button>
        <button
          type="button"
          className="md-icon-button small"
          title="Un paso adelante"
          aria-label="Un paso adelante"
          onClick={() => cabezal.step(1)}
        >
          ›
        </button>
        <input
          type="range"
          className="md-slider"
          aria-label="Instante del bucle"
          min={0}
          max={last}
          step={TIME_STEP_MS}
          value={Math.min(cabezal.timeMs, last)}
          onChange={(event) => cabezal.seek(Number(event.target.value))}
        />
        <span className="reloj">{formatLoopTime(cabezal.timeMs)}</span>
      </div>
      <div className="bucle">
        <span>Bucle</span>
        <div className="md-segmented" role="group" aria-label="Bucle">
          {LOOP_CHOICES.map((seconds) => (
            <button
              key={seconds}
              type="button"
              className={loopMs === seconds * 1000 ? "selected" : undefined}
              onClick={() => onLoopDuration(seconds * 1000)}
            >
              {`${seconds} s`}
            </button>
          ))}
        </div>
      </div>
      {mismatches.length > 0 && (
        <div className="md-banner warn" role="status">
          <p className="md-mensaje">{loopMismatchText(mismatches, loopMs)}</p>
        </div>
      )}
    </div>
  );
}
