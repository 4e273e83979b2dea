import { useEffect, useState } from "react";
import type { PreviewImage } from "../../history";

export interface SavePointPreviewProps {
  id: string;
  label: string;
  read: (id: string) => Promise<PreviewImage | null>;
}

/** The stored preview of a save point, or a placeholder when there is none. */
export function SavePointPreview({ id, label, read }: SavePointPreviewProps) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    let made: string | null = null;
    read(id)
      .then((preview) => {
        if (!current || !preview) return;
        made = URL.createObjectURL(new Blob([preview.bytes.slice()], { type: preview.mime }));
        setUrl(made);
      })
      .catch(() => {
        // No preview is shown for a save point whose picture cannot be read.
      });
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
      setUrl(null);
    };
  }, [id, read]);
  if (url === null) return <span className="vista noart" aria-hidden="true" />;
  return <img className="vista" src={url} alt={`Vista previa de ${label}`} />;
}
