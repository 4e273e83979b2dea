import type { AlignEdge } from "./arrange";
import type { Axis } from "./snapping";

const FRAME = { width: 16, height: 16, viewBox: "0 0 16 16", "aria-hidden": true } as const;

/** A dashed guide with two bars, of length 9 and 5, starting at, centred on or ending at it. */
export function AlignIcon({ edge }: { edge: AlignEdge }) {
  const p = edge === "left" || edge === "top" ? 3 : edge === "right" || edge === "bottom" ? 13 : 8;
  const horizontal = edge === "left" || edge === "centerX" || edge === "right";
  const startOf = (length: number) =>
    edge === "left" || edge === "top"
      ? p
      : edge === "right" || edge === "bottom"
        ? p - length
        : p - length / 2;
  const bars = [
    { at: 4, length: 9 },
    { at: 9, length: 5 },
  ];
  return (
    <svg {...FRAME} fill="currentColor" stroke="currentColor">
      {horizontal ? (
        <line x1={p} y1={2} x2={p} y2={14} strokeDasharray="2 2" fill="none" />
      ) : (
        <line x1={2} y1={p} x2={14} y2={p} strokeDasharray="2 2" fill="none" />
      )}
      {bars.map((bar) =>
        horizontal ? (
          <rect
            key={bar.at}
            x={startOf(bar.length)}
            y={bar.at}
            width={bar.length}
            height={3}
            rx={1}
            stroke="none"
          />
        ) : (
          <rect
            key={bar.at}
            x={bar.at}
            y={startOf(bar.length)}
            width={3}
            height={bar.length}
            rx={1}
            stroke="none"
          />
        ),
      )}
    </svg>
  );
}

/** Three bars at 2, 7 and 12: upright for "x", lying for "y". */
export function DistributeIcon({ axis }: { axis: Axis }) {
  return (
    <svg {...FRAME} fill="currentColor" stroke="currentColor">
      {[2, 7, 12].map((at) =>
        axis === "x" ? (
          <rect key={at} x={at} y={3} width={2} height={10} rx={1} stroke="none" />
        ) : (
          <rect key={at} x={3} y={at} width={10} height={2} rx={1} stroke="none" />
        ),
      )}
    </svg>
  );
}
