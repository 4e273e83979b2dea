import type { Rect } from "./geometry";
import { rectCentre } from "./geometry";
import type { RotateSide } from "./handles";
import { handlePoints } from "./handles";
import type { SnapGuide } from "./snapping";
import { HANDLE_SIZE, ROTATE_HANDLE_DISTANCE } from "./steps";

export interface OverlayBox {
  readonly id: string;
  readonly rect: Rect;
  readonly rotation: number;
}

export interface SelectionOverlayProps {
  /** The single selected element's rect, canvas units, or null. */
  readonly rect: Rect | null;
  readonly rotation: number;
  readonly guides: readonly SnapGuide[];
  /** Pixels per canvas unit: the canvas's displayed height. */
  readonly scale: number;
  readonly width: number;
  readonly height: number;
  readonly rotateSide: RotateSide;
  readonly dragging: boolean;
  readonly cajas: readonly OverlayBox[];
  readonly envolvente: Rect | null;
  readonly marquesina: Rect | null;
}

function RectShape({
  rect,
  rotation,
  scale,
  className,
}: {
  rect: Rect;
  rotation: number;
  scale: number;
  className: string;
}) {
  const c = rectCentre(rect);
  return (
    <rect
      className={className}
      x={rect.x * scale}
      y={rect.y * scale}
      width={rect.width * scale}
      height={rect.height * scale}
      transform={rotation === 0 ? undefined : `rotate(${rotation} ${c.x * scale} ${c.y * scale})`}
    />
  );
}

/** The vector layer over the canvas: guides, member boxes, envelope, marquee, frame, handles. */
export function SelectionOverlay(props: SelectionOverlayProps) {
  const { rect, rotation, scale: s } = props;
  const showHandles = rect !== null && !props.dragging;
  const handles = showHandles
    ? handlePoints(rect, rotation, ROTATE_HANDLE_DISTANCE / s, props.rotateSide)
    : [];
  const rotate = handles.find((h) => h.kind === "rotate");
  const centre = rect && rectCentre(rect);
  const half = HANDLE_SIZE / 2;
  return (
    <svg
      className="overlay"
      width={props.width}
      height={props.height}
      viewBox={`0 0 ${props.width} ${props.height}`}
      aria-hidden="true"
      style={{ pointerEvents: "none", overflow: "visible" }}
    >
      {props.guides.map((g, i) =>
        g.axis === "x" ? (
          <line
            key={i}
            className="guia"
            x1={g.position * s}
            x2={g.position * s}
            y1={g.start * s}
            y2={g.end * s}
          />
        ) : (
          <line
            key={i}
            className="guia"
            y1={g.position * s}
            y2={g.position * s}
            x1={g.start * s}
            x2={g.end * s}
          />
        ),
      )}
      {props.cajas.map((box) => (
        <RectShape
          key={box.id}
          rect={box.rect}
          rotation={box.rotation}
          scale={s}
          className="seleccion miembro"
        />
      ))}
      {props.envolvente && (
        <RectShape rect={props.envolvente} rotation={0} scale={s} className="seleccion" />
      )}
      {props.marquesina && (
        <RectShape rect={props.marquesina} rotation={0} scale={s} className="marquesina" />
      )}
      {rect && <RectShape rect={rect} rotation={rotation} scale={s} className="seleccion" />}
      {rotate && centre && (
        <line
          className="tirador-guia"
          x1={centre.x * s}
          y1={centre.y * s}
          x2={rotate.point.x * s}
          y2={rotate.point.y * s}
        />
      )}
      {handles.map((h) =>
        h.kind === "rotate" ? (
          <circle
            key={h.kind}
            className="tirador"
            data-tirador={h.kind}
            cx={h.point.x * s}
            cy={h.point.y * s}
            r={half}
          />
        ) : (
          <rect
            key={h.kind}
            className="tirador"
            data-tirador={h.kind}
            x={h.point.x * s - half}
            y={h.point.y * s - half}
            width={HANDLE_SIZE}
            height={HANDLE_SIZE}
          />
        ),
      )}
    </svg>
  );
}
