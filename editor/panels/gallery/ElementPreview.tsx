import { useEffect, useRef, useState } from "react";
import type { Element, Project } from "../../model";
import { contentSignature } from "../../model";
import { loadSkia, renderContextOf, renderThumbnail } from "../../skia";
import { buildPreviewProject, GALLERY_PREVIEW_SIZE } from "./previewProject";

export interface ElementPreviewProps {
  project: Project;
  element: Element;
}

/** A run of quick changes (typing a text) is drawn once it pauses, not at every key. */
const REDRAW_DELAY_MS = 250;

/**
 * A small picture of the element alone. It is drawn again when the element's content changes,
 * not when the rest of the project does; a render that ends after the preview went away, or
 * after it was asked for other content, is thrown away.
 */
export function ElementPreview({ project, element }: ElementPreviewProps) {
  const [url, setUrl] = useState<string | null>(null);
  const shown = useRef<string | null>(null);
  const signature = contentSignature(element);
  // The latest project and element, read when a render starts rather than restarting it.
  const latest = useRef({ project, element });
  useEffect(() => {
    latest.current = { project, element };
  });
  useEffect(() => {
    let current = true;
    const draw = async () => {
      try {
        const runtime = await loadSkia();
        if (!current) return;
        const preview = buildPreviewProject(latest.current.project, latest.current.element);
        const context = renderContextOf(runtime);
        const png = renderThumbnail(
          context,
          preview.project,
          preview.artboard,
          GALLERY_PREVIEW_SIZE,
          "png",
        );
        if (!current) return;
        const made = URL.createObjectURL(new Blob([png.slice()], { type: "image/png" }));
        if (shown.current) URL.revokeObjectURL(shown.current);
        shown.current = made;
        setUrl(made);
      } catch {
        // A preview that cannot be drawn stays as it was, or a placeholder.
      }
    };
    // The old picture stays up until the new one is ready.
    const timer = setTimeout(() => void draw(), shown.current ? REDRAW_DELAY_MS : 0);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [element.id, signature]);
  useEffect(
    () => () => {
      if (shown.current) URL.revokeObjectURL(shown.current);
      shown.current = null;
    },
    [],
  );
  if (url === null) return <span className="miniatura noart" aria-hidden="true" />;
  return <img className="miniatura" src={url} alt="" width={64} height={64} />;
}
