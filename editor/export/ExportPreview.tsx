import { useEffect, useState, type ReactNode } from "react";
import type { Project } from "../model";
import { sharedImageStore } from "../render";
import { loadSkia, renderThumbnail } from "../skia";
import { artboardForPreset } from "./artboardForPreset";
import type { ExportPreset } from "./presets";

export const PREVIEW_SIDE = 320;

export interface ExportPreviewProps {
  project: Project;
  preset: ExportPreset;
}

async function previewBytes(project: Project, preset: ExportPreset): Promise<Uint8Array> {
  const runtime = await loadSkia();
  const board = artboardForPreset(project, preset.ratio, preset.orientation, preset.label);
  const context = { ...runtime, images: sharedImageStore };
  return renderThumbnail(context, project, board, PREVIEW_SIDE, "png");
}

/** The artboard a preset would export, as a small PNG; an empty box while it is made. */
export function ExportPreview({ project, preset }: ExportPreviewProps): ReactNode {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    let made: string | null = null;
    setUrl(null);
    previewBytes(project, preset).then(
      (bytes) => {
        const address = URL.createObjectURL(
          new Blob([bytes as Uint8Array<ArrayBuffer>], { type: "image/png" }),
        );
        // A preview that arrives after the choice moved on is dropped at once.
        if (!current) {
          URL.revokeObjectURL(address);
          return;
        }
        made = address;
        setUrl(address);
      },
      () => {
        if (current) setUrl(null);
      },
    );
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [project, preset]);
  return (
    <figure className="vista-previa">
      {url ? <img src={url} alt={preset.label} /> : <div className="noart" aria-hidden="true" />}
      <figcaption>{preset.label}</figcaption>
    </figure>
  );
}
