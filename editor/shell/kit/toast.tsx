import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { Icon } from "./Icon";

export const TOAST_DURATION_MS = 5000;

export interface Toast {
  id: number;
  texto: string;
  tono: string;
  detalle?: string;
}

export type ToastFunction = (texto: string, tono?: string, detalle?: string) => void;

const ToastContext = createContext<ToastFunction | null>(null);

/** Installs the notice service: short messages that close themselves. */
export function ToastProvider({ children }: { children?: ReactNode }): ReactNode {
  const [toasts, setToasts] = useState<readonly Toast[]>([]);
  const counter = useRef(0);
  const timers = useRef(new Map<number, ReturnType<typeof setTimeout>>());

  const remove = useCallback((id: number) => {
    const timer = timers.current.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.current.delete(id);
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);

  const notify = useCallback<ToastFunction>(
    (texto, tono = "ok", detalle) => {
      counter.current += 1;
      const id = counter.current;
      const toast: Toast =
        detalle === undefined ? { id, texto, tono } : { id, texto, tono, detalle };
      // Each notice has its own timer from the moment it is shown.
      timers.current.set(
        id,
        setTimeout(() => remove(id), TOAST_DURATION_MS),
      );
      setToasts((list) => [...list, toast]);
    },
    [remove],
  );

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  return (
    <ToastContext.Provider value={notify}>
      {children}
      <div className="avisos" role="status" aria-live="polite">
        {toasts.map((toast) => (
          <div key={toast.id} className={`aviso ${toast.tono}`} data-id={toast.id}>
            <div>
              <strong>{toast.texto}</strong>
              {toast.detalle ? <em>{toast.detalle}</em> : null}
            </div>
            <button
              type="button"
              className="md-icon-button small"
              title="Cerrar"
              aria-label="Cerrar"
              onClick={() => remove(toast.id)}
            >
              <Icon nombre="cerrar" />
            </button>
          </div>
        ))}
      </div>
    </ToastContext.Provider>
  );
}

/** The notify function of the nearest `ToastProvider`. */
export function useToast(): ToastFunction {
  const notify = useContext(ToastContext);
  if (!notify) throw new Error("Falta <ToastProvider> por encima");
  return notify;
}
