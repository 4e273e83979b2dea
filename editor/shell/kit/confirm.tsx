import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { ModalDialog } from "./ModalDialog";

export interface ConfirmRequest {
  titulo: string;
  detalle?: string;
  confirmar: string;
  /** The confirmation destroys something. */
  peligro?: boolean;
}

export type ConfirmFunction = (request: ConfirmRequest) => Promise<boolean>;

interface Pending {
  id: number;
  request: ConfirmRequest;
  answer: (value: boolean) => void;
}

const ConfirmContext = createContext<ConfirmFunction | null>(null);

/** Installs the confirmation service: one question at a time, answered yes or no. */
export function ConfirmProvider({ children }: { children?: ReactNode }): ReactNode {
  // Requests made while one is open wait their turn, so none is left without an answer.
  const [queue, setQueue] = useState<readonly Pending[]>([]);
  const counter = useRef(0);
  const confirm = useCallback<ConfirmFunction>(
    (request) =>
      new Promise<boolean>((resolve) => {
        counter.current += 1;
        const pending: Pending = {
          id: counter.current,
          request,
          answer: (value) => {
            setQueue((list) => list.filter((p) => p !== pending));
            resolve(value);
          },
        };
        setQueue((list) => [...list, pending]);
      }),
    [],
  );
  const open = queue[0];
  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      {open && <ConfirmDialog key={open.id} pending={open} />}
    </ConfirmContext.Provider>
  );
}

function ConfirmDialog({ pending }: { pending: Pending }): ReactNode {
  const { request, answer } = pending;
  const confirmRef = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    confirmRef.current?.focus();
  }, []);
  const classes = `md-button filled${request.peligro ? " danger" : ""}`;
  return (
    <ModalDialog
      titulo={request.titulo}
      ancho="24rem"
      cerrable={false}
      onClose={() => answer(false)}
    >
      {request.detalle ? <p>{request.detalle}</p> : null}
      <footer>
        <button type="button" className="md-button text" onClick={() => answer(false)}>
          Cancelar
        </button>
        <button ref={confirmRef} type="button" className={classes} onClick={() => answer(true)}>
          {request.confirmar}
        </button>
      </footer>
    </ModalDialog>
  );
}

/** The confirmation function of the nearest `ConfirmProvider`. */
export function useConfirm(): ConfirmFunction {
  const confirm = useContext(ConfirmContext);
  if (!confirm) throw new Error("Falta <ConfirmProvider> por encima");
  return confirm;
}
