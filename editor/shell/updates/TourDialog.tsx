import { useState, type ReactNode } from "react";
import { ModalDialog } from "../kit";
import { TOUR_CARDS } from "./tour";

/** The three cards of the first-run tour; every way of closing it calls `onClose`. */
export function TourDialog({ onClose }: { onClose: () => void }): ReactNode {
  const [index, setIndex] = useState(0);
  const card = TOUR_CARDS[index]!;
  const last = index === TOUR_CARDS.length - 1;
  return (
    <ModalDialog titulo="Antes de empezar" ancho="26rem" onClose={onClose}>
      <h3 className="paso">{card.titulo}</h3>
      <p>{card.texto}</p>
      <footer>
        <span className="pasos" aria-hidden="true">
          {TOUR_CARDS.map((c, i) => (
            <span key={c.titulo} className={i === index ? "activo" : undefined} />
          ))}
        </span>
        <button type="button" className="md-button text" onClick={onClose}>
          {last ? "Cerrar" : "Saltar"}
        </button>
        {!last && (
          <button type="button" className="md-button filled" onClick={() => setIndex(index + 1)}>
            Siguiente
          </button>
        )}
      </footer>
    </ModalDialog>
  );
}
