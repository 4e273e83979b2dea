// The kit and the tour on one page, driven by the browser tests through its buttons.
import { useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import {
  ConfirmProvider,
  Icon,
  ModalDialog,
  RegionBoundary,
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
      /** While set, the fragile parts fail as they are drawn. */
      broken: boolean;
    };
  }
}

const vt: Window["kit"] = {
  closes: [],
  answers: [],
  confirm: () => undefined,
  notify: () => undefined,
  broken: false,
};
window.kit = vt;

function Fragile({ id }: { id: string }): ReactNode {
  if (vt.broken) throw new Error("dato dañado");
  return <p id={id}>Todo bien</p>;
}

function Harness(): ReactNode {
  const confirm = useConfirm();
  const notify = useToast();
  const [dialog, setDialog] = useState(false);
  const [tour, setTour] = useState(false);
  const [nested, setNested] = useState(false);
  const [fragileDialog, setFragileDialog] = useState(false);
  const [, redraw] = useState(0);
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
      <button type="button" id="romper" onClick={() => redraw((n) => n + 1)}>
        Redibujar
      </button>
      <button type="button" id="abrir-fragil" onClick={() => setFragileDialog(true)}>
        Abrir frágil
      </button>
      <section id="region">
        <RegionBoundary region="el panel de prueba">
          <Fragile id="panel-fragil" />
        </RegionBoundary>
      </section>
      {fragileDialog && (
        <ModalDialog titulo="Frágil" onClose={() => setFragileDialog(false)}>
          <Fragile id="dialogo-fragil" />
        </ModalDialog>
      )}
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
