import type { ReactNode } from "react";
import { ModalDialog } from "../kit";
import { MODIFIER_HINTS, SHORTCUTS, type ShortcutRow } from "./shortcuts";

function ShortcutList({ rows }: { rows: readonly ShortcutRow[] }): ReactNode {
  return (
    <ul className="atajos">
      {rows.map((r) => (
        <li key={r.teclas}>
          <kbd>{r.teclas}</kbd>
          <span>{r.que}</span>
        </li>
      ))}
    </ul>
  );
}

export function ShortcutsSheet({ onClose }: { onClose: () => void }): ReactNode {
  return (
    <ModalDialog titulo="Atajos" ancho="30rem" onClose={onClose}>
      <ShortcutList rows={SHORTCUTS} />
      <h3>Mientras arrastras</h3>
      <ShortcutList rows={MODIFIER_HINTS} />
      <footer>
        <button type="button" className="md-button md-state filled" onClick={onClose}>
          Entendido
        </button>
      </footer>
    </ModalDialog>
  );
}
