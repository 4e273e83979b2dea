import { Component, type ErrorInfo, type ReactNode } from "react";

export interface RegionBoundaryProps {
  /** What the region is, after "No se pudo mostrar": "el lienzo", "este panel". */
  region: string;
  children?: ReactNode;
}

interface State {
  failed: boolean;
}

/**
 * One region of the interface that fails while drawing shows a small notice in its place; the
 * rest of the window keeps working. "Reintentar" draws the region again.
 */
export class RegionBoundary extends Component<RegionBoundaryProps, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    // The program keeps no log; the console is its one diagnostic outlet.
    console.error(`Vantile no pudo mostrar ${this.props.region}:`, failure, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="region-fallida" role="alert">
        <p>No se pudo mostrar {this.props.region}.</p>
        <button
          type="button"
          className="md-button md-state tonal"
          onClick={() => this.setState({ failed: false })}
        >
          Reintentar
        </button>
      </div>
    );
  }
}
