import { ZOOM_MAX, ZOOM_MIN, zoomBy } from "./zoom";

export interface ZoomControlProps {
  zoom: number;
  onZoom: (zoom: number) => void;
}

export function ZoomControl({ zoom, onZoom }: ZoomControlProps) {
  return (
    <div className="zoom" role="group" aria-label="Zoom">
      <button
        type="button"
        className="md-icon-button small"
        title="Reducir  ⌘−"
        disabled={zoom <= ZOOM_MIN}
        onClick={() => onZoom(zoomBy(zoom, -1))}
      >
        −
      </button>
      <button
        type="button"
        className="md-button text dense valor"
        title="Ajustar  ⌘0"
        onClick={() => onZoom(1)}
      >
        {`${Math.round(zoom * 100)} %`}
      </button>
      <button
        type="button"
        className="md-icon-button small"
        title="Ampliar  ⌘+"
        disabled={zoom >= ZOOM_MAX}
        onClick={() => onZoom(zoomBy(zoom, 1))}
      >
        +
      </button>
    </div>
  );
}
