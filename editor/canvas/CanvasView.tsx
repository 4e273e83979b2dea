import type {
  CSSProperties,
  DragEvent,
  MouseEvent as ReactMouseEvent,
  PointerEvent as ReactPointerEvent,
} from "react";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type { MergeKey } from "../history";
import type { Artboard, Id, Operation, Project } from "../model";
import { pixelSize } from "../model";
import { useLiveCanvas } from "../skia";
import type { Point } from "./geometry";
import { elementFrame, selectionBounds } from "./geometry";
import type { OverlayBox } from "./SelectionOverlay";
import { SelectionOverlay } from "./SelectionOverlay";
import type { PointerContext } from "./pointer";
import { CanvasPointer, rotateSideFor, singleFrame } from "./pointer";
import { GRAB_MARGIN } from "./steps";
import { MoveThrottle } from "./moveThrottle";

export interface CanvasViewProps {
  readonly project: Project;
  readonly artboard: Artboard;
  readonly selection: readonly Id[];
  onSelection(ids: readonly Id[]): void;
  onEdit(op: Operation, mergeKey?: MergeKey): unknown;
  onEditText?(id: Id): void;
  /** Something was dropped on the canvas; the point is in canvas units. */
  onSoltar?(data: DataTransfer, point: Point): void;
  /** A drag begins (true) and ends (false): the canvas holds the pointer in between. */
  onGesture?(live: boolean): void;
  /** Long side of the render in pixels; by default it follows the zoom. */
  readonly longestSide?: number;
  readonly zoom?: number;
  readonly timeMs?: number;
  readonly playing?: boolean;
}

/** 720 pixels up to zoom 1, 1440 up to 2, 2160 above. */
export function renderLongSide(zoom: number, longestSide?: number): number {
  return longestSide ?? Math.min(2160, 720 * Math.max(1, Math.ceil(zoom)));
}

const SIDES = ["arriba", "abajo", "izquierda", "derecha"];
const CORNERS = ["arriba izquierda", "arriba derecha", "abajo izquierda", "abajo derecha"];

const dimensions = (w: number, h: number) => `${Math.round(w)} × ${Math.round(h)}`;

/** The artboard drawn live, with the selection overlay and the pointer state machine. */
export function CanvasView(props: CanvasViewProps) {
  const { project, artboard, selection, zoom = 1, timeMs = 0, playing = false } = props;
  const canvas = useRef<HTMLCanvasElement>(null);
  const area = useRef<HTMLDivElement>(null);
  const longSide = renderLongSide(zoom, props.longestSide);
  const size = pixelSize(artboard.ratio, artboard.orientation, longSide);
  const error = useLiveCanvas(canvas, project, artboard, size.width, size.height, timeMs);
  const [shown, setShown] = useState({ width: 0, height: 0 });
  const scale = shown.height;

  const latest = useRef<PointerContext>(null!);
  latest.current ??= contextOf(props, scale);
  useLayoutEffect(() => {
    latest.current = contextOf(props, scale);
  });
  // Another artboard starts afresh: no entered group, no gesture, whoever keeps the view.
  const machine = useMemo(() => new CanvasPointer(() => latest.current), [artboard.id]);
  const view = useSyncExternalStore(machine.subscribe, () => machine.view);
  const moves = useMemo(() => new MoveThrottle((p, keys) => machine.move(p, keys)), [machine]);
  useEffect(() => () => moves.drop(), [moves]);
  const { onGesture } = props;
  useEffect(() => {
    if (!view.dragging || !onGesture) return;
    onGesture(true);
    return () => onGesture(false);
  }, [view.dragging, onGesture]);

  // Measured before the browser paints, so another format's overlay never shows at the old size.
  useLayoutEffect(() => {
    const element = canvas.current;
    if (element === null) return;
    const measure = () => {
      const r = element.getBoundingClientRect();
      setShown((old) =>
        old.width === r.width && old.height === r.height
          ? old
          : { width: r.width, height: r.height },
      );
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [error, size.width, size.height]);

  // Escape during a gesture puts things back; it goes no further, so the selection stays.
  const captured = useRef<number | null>(null);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || !machine.active) return;
      moves.drop();
      machine.cancel();
      releaseCapture();
      event.preventDefault();
      event.stopPropagation();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [machine, moves]);

  function releaseCapture() {
    const element = area.current;
    const id = captured.current;
    captured.current = null;
    if (element && id !== null && element.hasPointerCapture(id)) element.releasePointerCapture(id);
  }

  function pointOf(event: { clientX: number; clientY: number }): Point | null {
    const r = canvas.current?.getBoundingClientRect();
    if (!r || r.height <= 0) return null;
    return { x: (event.clientX - r.left) / r.height, y: (event.clientY - r.top) / r.height };
  }

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    const p = pointOf(event);
    if (p === null) return;
    moves.flush();
    if (machine.press(p, event)) {
      event.currentTarget.setPointerCapture(event.pointerId);
      captured.current = event.pointerId;
    }
  };
  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const p = pointOf(event);
    if (p !== null) moves.move(p, event);
  };
  const onPointerEnd = () => {
    moves.flush();
    machine.release();
    releaseCapture();
  };
  const onDoubleClick = (event: ReactMouseEvent<HTMLDivElement>) => {
    const p = pointOf(event);
    if (p !== null) machine.doubleClick(p);
  };
  const drop = props.onSoltar && {
    onDragOver: (event: DragEvent<HTMLDivElement>) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    },
    onDrop: (event: DragEvent<HTMLDivElement>) => {
      event.preventDefault();
      const p = pointOf(event);
      if (p !== null) props.onSoltar?.(event.dataTransfer, p);
    },
  };

  if (error !== null) return <p className="error">Fallo al renderizar: {error}</p>;

  const frame = singleFrame(project, artboard, selection);
  const several = selection.length >= 2;
  const cajas: OverlayBox[] = several
    ? selection.flatMap((id) => {
        const f = elementFrame(project, artboard, id);
        return f ? [{ id, rect: f.rect, rotation: f.rotation }] : [];
      })
    : [];
  const envolvente = several ? selectionBounds(project, artboard, selection) : null;
  const areaStyle = {
    cursor: view.cursor,
    "--vt-agarre-fuera": `${GRAB_MARGIN}px`,
  } as CSSProperties;

  return (
    <figure className="artboard editable" style={{ "--zoom": zoom } as CSSProperties}>
      <div
        ref={area}
        className="lienzo"
        style={areaStyle}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerEnd}
        onPointerCancel={onPointerEnd}
        onLostPointerCapture={onPointerEnd}
        onDoubleClick={onDoubleClick}
        {...drop}
      >
        {/* The rounded corners are the page's colour laid over the canvas's square ones, not
            clipped out of it: a WebGL canvas the page clips round costs the compositor about
            its paint on every frame. The shadow is four strips around it. */}
        {SIDES.map((side) => (
          <div key={side} className={`sombra ${side}`} aria-hidden="true">
            <div />
          </div>
        ))}
        <canvas ref={canvas} width={size.width} height={size.height} />
        {CORNERS.map((corner) => (
          <div key={corner} className={`esquina ${corner}`} aria-hidden="true">
            <div />
          </div>
        ))}
        {scale > 0 && !playing && (
          <SelectionOverlay
            rect={frame?.rect ?? null}
            rotation={frame?.rotation ?? 0}
            guides={view.guides}
            scale={scale}
            width={shown.width}
            height={shown.height}
            rotateSide={rotateSideFor(frame, scale)}
            dragging={view.dragging}
            cajas={cajas}
            envolvente={envolvente}
            marquesina={view.marquee}
          />
        )}
      </div>
      <figcaption>
        {view.entered !== null && <em className="dentro">Dentro del grupo · </em>}
        {artboard.name} · {dimensions(size.width, size.height)}
        {zoom !== 1 && (
          <>
            {" · "}
            <em>{Math.round(zoom * 100)} %</em>
          </>
        )}
      </figcaption>
    </figure>
  );
}

function contextOf(props: CanvasViewProps, scale: number): PointerContext {
  return {
    project: props.project,
    artboard: props.artboard,
    selection: props.selection,
    scale,
    onSelection: props.onSelection,
    onEdit: props.onEdit,
    onEditText: props.onEditText,
  };
}
