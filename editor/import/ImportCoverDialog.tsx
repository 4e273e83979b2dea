// The release search in a dialog, for a project that is already open.
import type { ReactNode } from "react";
import { ModalDialog } from "../shell/kit";
import { ReleaseSearch, SEARCH_DIALOG_WIDTH } from "./ReleaseSearch";
import type { SearchResult } from "./searchTypes";

export interface ImportCoverDialogProps {
  busy: boolean;
  onImport: (result: SearchResult, templateId: string) => void;
  onClose: () => void;
}

export function ImportCoverDialog({ busy, onImport, onClose }: ImportCoverDialogProps): ReactNode {
  return (
    <ModalDialog titulo="Importar una portada" ancho={SEARCH_DIALOG_WIDTH} onClose={onClose}>
      <p className="muted">
        Se traen la portada, el título y el artista, y se colocan con la plantilla que elijas. Lo
        que ya tengas en el lienzo se esconde, no se borra.
      </p>
      <ReleaseSearch
        enModal
        busy={busy}
        onImport={(result, templateId) => {
          onClose();
          onImport(result, templateId);
        }}
      />
    </ModalDialog>
  );
}
