import { memo, useRef, useState, type ReactNode } from "react";

/**
 * The project's name in the top bar; renames when the field is left with a changed text. Drawn
 * again only when its name or handler changes, not at every edit of the document.
 */
export const ProjectNameField = memo(function ProjectNameField({
  nombre,
  onRename,
}: {
  nombre: string;
  onRename: (text: string) => void;
}): ReactNode {
  const [draft, setDraft] = useState<string | null>(null);
  const cancelled = useRef(false);
  return (
    <input
      type="text"
      className="nombre-proyecto"
      aria-label="Nombre del proyecto"
      title={nombre}
      value={draft ?? nombre}
      onFocus={() => {
        cancelled.current = false;
        setDraft(nombre);
      }}
      onChange={(e) => setDraft(e.target.value)}
      onBlur={(e) => {
        const text = e.currentTarget.value;
        setDraft(null);
        // Only a real change renames: leaving the field untouched adds nothing to the history.
        if (!cancelled.current && text !== nombre) onRename(text);
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.currentTarget.blur();
        } else if (e.key === "Escape") {
          cancelled.current = true;
          e.currentTarget.blur();
        }
      }}
    />
  );
});
