import type { ReactNode } from "react";

export interface EmptyStateProps {
  titulo: string;
  detalle?: string;
  accion?: ReactNode;
}

/** The placeholder of an empty list. */
export function EmptyState({ titulo, detalle, accion }: EmptyStateProps) {
  return (
    <div className="vacio">
      <p className="titulo">{titulo}</p>
      {detalle !== undefined && <p className="detalle">{detalle}</p>}
      {accion}
    </div>
  );
}
