import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type CSSProperties,
  type MouseEvent,
  type ReactNode,
  type SyntheticEvent,
} from "react";
import { Icon } from "./Icon";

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

  const onCancel = (event: SyntheticEvent): void => {
    // Escape: the owner removes the dialog, the browser must not close it on its own.
    event.preventDefault();
    close();
  };

  const onClick = (event: MouseEvent<HTMLDialogElement>): void => {
    // A click on the dialog element itself landed on the backdrop or the frame, not the content.
    if (event.target === event.currentTarget) close();
  };

  const style = ancho ? ({ "--vt-dialogo-ancho": ancho } as CSSProperties) : undefined;
  return (
    <dialog
      ref={ref}
      className="dialogo"
      aria-labelledby={headingId}
      style={style}
      onCancel={onCancel}
      onClick={onClick}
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
        {children}
      </div>
    </dialog>
  );
}
