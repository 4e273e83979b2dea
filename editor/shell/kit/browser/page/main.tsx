// The kit and the tour on one page, driven by the browser tests through its buttons.
import { useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import {
  ConfirmProvider,
  Icon,
  ModalDialog,
  ToastProvider,
  useConfirm,
  useToast,
  type ConfirmRequest,
} from "../..";
import { TourDialog } from "../../../updates";

declare global {
  interface Window {
    kit: {
      closes: string[];
      answers: boolean[];
      confirm(request: ConfirmRequest): void;
      notify(texto: string, tono?: string, detalle?: string): void;
    };
  }
}

const vt: Window["kit"] = {
  closes: [],
  answers: [],
  confirm: () => undefined,
  notify: () => undefined,
};
window.kit = vt;

function Harness(): ReactNode {
  const confirm = useConfirm();
  const notify = useToast();
  const [dialog, setDialog] = useState(false);
  const [tour, setTour] = useState(false);
  const [nested, setNested] = useState(false);
  vt.confirm = (request) => void confirm(request).then((answer) => vt.answers.push(answer));
  vt.notify = notify;
  return (
    <main>
      <button type="button" id="abrir" onClick={() => setDialog(true)}>
        Abrir
      </button>
      <button type="button" id="recorrido" onClick={() => setTour(true)}>
        Recorrido
      </button>
      <input id="fuera" aria-label="Fuera" />
      <Icon nombre="cerrar" tamano={24} />
      {dialog && (
        <ModalDialog
          titulo="Ajustes"
          ancho="30rem"
          onClose={() => {
            vt.closes.push("dialogo");
            setDialog(false);
          }}
        >
          <p id="contenido">Contenido del diálogo</p>
          <input aria-label="Nombre" />
          <button type="button" onClick={() => setNested(true)}>
            Aceptar
          </button>
          {nested && (
            <ModalDialog
              titulo="Dentro"
              onClose={() => {
                vt.closes.push("dentro");
                setNested(false);
              }}
            >
              <button type="button">Vale</button>
            </ModalDialog>
          )}
        </ModalDialog>
      )}
      {tour && (
        <TourDialog
          onClose={() => {
            vt.closes.push("recorrido");
            setTour(false);
          }}
        />
      )}
    </main>
  );
}

createRoot(document.getElementById("raiz")!).render(
  <ToastProvider>
    <ConfirmProvider>
      <Harness />
    </ConfirmProvider>
  </ToastProvider>,
);
