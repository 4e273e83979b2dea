import type { ReactNode } from "react";

export function InspectorSection({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <section className="seccion" aria-label={title}>
      <h3>{title}</h3>
      {children}
    </section>
  );
}
