import { Component, type ErrorInfo, type ReactNode } from "react";

interface State {
  failure: unknown;
  failed: boolean;
}

function messageOf(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

/** The last-resort screen: any failure while drawing replaces the interface with it. */
export class RescueBoundary extends Component<{ children?: ReactNode }, State> {
  override state: State = { failure: null, failed: false };

  static getDerivedStateFromError(failure: unknown): State {
    return { failure, failed: true };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    // The program keeps no log; the console is its one diagnostic outlet.
    console.error("Vantile se rompió:", failure, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="rescate">
        <div>
          <h1>Algo se rompió</h1>
          <p>
            Tu proyecto está a salvo. Vantile guarda cada cambio según lo haces, así que al volver a
            abrirlo estará como lo dejaste.
          </p>
          <pre>{messageOf(this.state.failure)}</pre>
          <button
            type="button"
            className="md-button md-state filled"
            onClick={() => window.location.reload()}
          >
            Volver a empezar
          </button>
        </div>
      </div>
    );
  }
}
