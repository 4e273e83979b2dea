import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type CSSProperties,
  type KeyboardEvent,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
  type SyntheticEvent,
} from "react";
import { Icon } from "./Icon";
import { RegionBoundary } from "./RegionBoundary";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

// Whether the last thing the user did was a pointer press rather than a key. A dialog opened by
// the mouse gives its first control the focus as the browser does, but draws no focus ring for
// it until a key is pressed inside.
let pointerLast = false;
let watching = false;
function watchInput(win: Window): void {
  if (watching) return;
  watching = true;
  win.addEventListener("pointerdown", () => (pointerLast = true), true);
  win.addEventListener("keydown", () => (pointerLast = false), true);
}

function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !el.closest("[inert]") && el.getClientRects().length > 0,
  );
}

export interface ModalDialogProps {
  titulo: string;
  /** Called once when the user closes the dialog; the owner then removes it. */
  onClose: () => void;
  children?: ReactNode;
  /** A stylesheet length such as "24rem". */
  ancho?: string;
  /** false hides the close button; the backdrop and Escape still close. */
  cerrable?: boolean;
}

/**
 * A modal dialog over the whole window: the rest stops taking input, the focus stays inside,
 * and it goes back where it was once the dialog is removed.
 */
export function ModalDialog({
  titulo,
  onClose,
  children,
  ancho,
  cerrable = true,
}: ModalDialogProps): ReactNode {
  const ref = useRef<HTMLDialogElement>(null);
  const headingId = useId();
  const closed = useRef(false);
  const latestOnClose = useRef(onClose);
  useLayoutEffect(() => {
    latestOnClose.current = onClose;
  });

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    const returnTo = dialog.ownerDocument.activeElement as HTMLElement | null;
    const win = dialog.ownerDocument.defaultView;
    if (win) watchInput(win);
    if (pointerLast) dialog.dataset.entrada = "puntero";
    if (!dialog.open) dialog.showModal();
    return () => {
      if (dialog.open) dialog.close();
      // Removing an open dialog does not give the focus back by itself.
      if (returnTo && returnTo.isConnected) returnTo.focus();
    };
  }, []);

  const close = (): void => {
    if (closed.current) return;
    closed.current = true;
    latestOnClose.current();
  };

  /** Events of a dialog opened inside this one reach it through React's tree: not ours. */
  const ownEvent = (event: SyntheticEvent<HTMLDialogElement>): boolean =>
    event.target instanceof Element && event.target.closest("dialog") === event.currentTarget;

  const onCancel = (event: SyntheticEvent<HTMLDialogElement>): void => {
    if (event.target !== event.currentTarget) return;
    // Escape: the owner removes the dialog, the browser must not close it on its own.
    event.preventDefault();
    close();
  };

  /** Whether the last press began on the backdrop or the frame rather than in the content. */
  const pressedOutside = useRef(false);
  const onPointerDown = (event: PointerEvent<HTMLDialogElement>): void => {
    pressedOutside.current = event.target === event.currentTarget;
  };

  const onClick = (event: MouseEvent<HTMLDialogElement>): void => {
    // A click on the dialog element itself landed on the backdrop or the frame, not the content.
    // A drag that starts in the content (selecting a field's text) and ends outside also
    // clicks the dialog element: that one is no request to close.
    if (event.target === event.currentTarget && pressedOutside.current) close();
    pressedOutside.current = false;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDialogElement>): void => {
    delete event.currentTarget.dataset.entrada;
    if (event.key !== "Tab" || !ownEvent(event)) return;
    // Tab and Shift+Tab go round the dialog's own controls, never out of it.
    const items = focusables(event.currentTarget);
    if (items.length === 0) {
      event.preventDefault();
      return;
    }
    const first = items[0]!;
    const last = items[items.length - 1]!;
    const active = event.currentTarget.ownerDocument.activeElement;
    const inside = active instanceof Node && event.currentTarget.contains(active);
    if (event.shiftKey && (active === first || !inside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (active === last || !inside)) {
      event.preventDefault();
      first.focus();
    }
  };

  const style = ancho ? ({ "--vt-dialogo-ancho": ancho } as CSSProperties) : undefined;
  return (
    <dialog
      ref={ref}
      className="dialogo"
      aria-labelledby={headingId}
      style={style}
      onCancel={onCancel}
      onPointerDown={onPointerDown}
      onClick={onClick}
      onKeyDown={onKeyDown}
    >
      <div className="cuerpo">
        <header className="cabecera">
          <h2 id={headingId}>{titulo}</h2>
          {cerrable && (
            <button
              type="button"
              className="md-icon-button small"
              title="Cerrar"
              aria-label="Cerrar"
              onClick={close}
            >
              <Icon nombre="cerrar" />
            </button>
          )}
        </header>
        {/* A failing content leaves the frame and its close button working. */}
        <RegionBoundary region="este cuadro">{children}</RegionBoundary>
      </div>
    </dialog>
  );
}
