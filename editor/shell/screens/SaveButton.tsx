import { useState, type ReactNode } from "react";
import { useClickOutside } from "../../panels";
import { Icon } from "../kit";

export interface SaveButtonProps {
  busy: boolean;
  sucio: boolean;
  onGuardar: () => void;
  onGuardarComo: () => void;
}

/** "Guardar" with a menu holding "Guardar como…". */
export function SaveButton({ busy, sucio, onGuardar, onGuardarComo }: SaveButtonProps): ReactNode {
  const [open, setOpen] = useState(false);
  const inside = useClickOutside<HTMLDivElement>(open, () => setOpen(false));
  return (
    <div ref={inside} className={open ? "boton-partido abierto" : "boton-partido"}>
      <button
        type="button"
        className="md-button md-state filled principal"
        title="Guardar  ⌘S"
        disabled={busy || !sucio}
        onClick={onGuardar}
      >
        <Icon nombre="guardar" tamano={18} />
        Guardar
      </button>
      <button
        type="button"
        className="md-button md-state filled mas"
        aria-label="Más formas de guardar"
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={busy}
        onClick={() => setOpen((v) => !v)}
      >
        <Icon nombre="desplegar" tamano={16} />
      </button>
      {open && (
        <div className="menu" role="menu">
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              setOpen(false);
              onGuardarComo();
            }}
          >
            <Icon nombre="carpeta" tamano={16} />
            <span>Guardar como…</span>
            <kbd>⇧⌘S</kbd>
          </button>
        </div>
      )}
    </div>
  );
}
