// The editing canvas over a small document, with the edits recorded in a real history and the
// keyboard shortcuts installed, for the browser checks to drive with the mouse and keys.
import { useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../../../editor/main.css";
import type { HistoryState } from "../../../../editor/history";
import { emptyHistory, recordEdit } from "../../../../editor/history";
import type { Asset, Element, Id, Operation, Project } from "../../../../editor/model";
import {
  DEFAULT_CONSTRAINTS,
  buildElementIndex,
  createProject,
  newId,
} from "../../../../editor/model";
import { notifyImagesChanged, sharedImageStore } from "../../../../editor/render";
import { loadSkia } from "../../../../editor/skia";
import type { Point } from "../../../../editor/canvas";
import {
  CanvasView,
  addElementOp,
  artboardAspect,
  createImageElement,
  handleEditingKey,
  useEditorShortcuts,
} from "../../../../editor/canvas";

interface CanvasState {
  elements: { id: string; box: Element["box"]; rotation: number }[];
  selection: readonly Id[];
  entries: { label: string; mergeKey: string | null }[];
  plays: number;
  drops: Point[];
}

declare global {
  interface Window {
    canvasState(): CanvasState;
    /** Back to the starting document, no selection and an empty history. */
    resetCanvas(): void;
    setZoom(zoom: number): void;
    setPlaying(playing: boolean): void;
  }
}

const square = (id: string, color: string, x: number, y: number): Element => ({
  id,
  name: id,
  type: "shape",
  shape: "rect",
  fill: { type: "solid", color },
  stroke: null,
  cornerRadius: 0,
  box: { x, y, width: 0.2, height: 0.2 },
  constraints: DEFAULT_CONSTRAINTS,
  rotation: 0,
  opacity: 1,
  visible: true,
  locked: false,
  slot: "free",
});

const elements = [
  square("rojo", "#ff0000", 0.1, 0.1),
  square("verde", "#00ff00", 0.6, 0.1),
  square("azul", "#0000ff", 0.6, 0.6),
];
const start: Project = {
  ...createProject({ background: { type: "solid", color: "#101014" } }),
  elements,
  elementIndex: buildElementIndex(elements),
};

const { ck } = await loadSkia();

function Page() {
  const doc = useRef({ project: start, history: emptyHistory() as HistoryState, plays: 0 });
  const [, rerender] = useState(0);
  const [selection, setSelection] = useState<readonly Id[]>([]);
  const drops = useRef<Point[]>([]);
  const [zoom, setZoom] = useState(1);
  window.setZoom = setZoom;
  const [playing, setPlaying] = useState(false);
  window.setPlaying = setPlaying;
  const project = doc.current.project;
  const artboard = project.artboards[0]!;

  const edit = (op: Operation, mergeKey?: string) => {
    const step = recordEdit(doc.current.project, doc.current.history, op, { mergeKey });
    doc.current = { ...doc.current, project: step.project, history: step.history };
    rerender((n) => n + 1);
  };

  window.resetCanvas = () => {
    doc.current = { project: start, history: emptyHistory(), plays: 0 };
    drops.current = [];
    setSelection([]);
    setZoom(1);
    setPlaying(false);
    rerender((n) => n + 1);
  };

  window.canvasState = () => ({
    elements: doc.current.project.elements.map((e) => ({
      id: e.id,
      box: e.box,
      rotation: e.rotation,
    })),
    selection,
    entries: doc.current.history.entries.map((e) => ({
      label: e.label,
      mergeKey: e.mergeKey ?? null,
    })),
    plays: doc.current.plays,
    drops: drops.current,
  });

  useEditorShortcuts(
    {
      project,
      artboard,
      selection,
      select: (id) => setSelection(id === null ? [] : [id]),
      onSelection: setSelection,
      edit,
      undo: () => {},
      redo: () => {},
      save: () => {},
      saveAs: () => {},
      togglePlay: () => {
        doc.current.plays++;
      },
    },
    handleEditingKey,
  );

  // An image file dropped on the canvas is added centred on the drop point.
  const onSoltar = async (data: DataTransfer, point: Point) => {
    drops.current = [...drops.current, point];
    const file = data.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const image = ck.MakeImageFromEncoded(bytes);
    if (!image) return;
    const id = newId();
    const asset: Asset = {
      id,
      path: `assets/${id}`,
      mimeType: file.type,
      width: image.width(),
      height: image.height(),
      byteSize: bytes.length,
      source: { kind: "userFile", originalName: file.name },
    };
    sharedImageStore.set(asset.id, image);
    notifyImagesChanged();
    const aspect = artboardAspect(artboard);
    const sized = createImageElement(asset.id, {
      imageAspect: image.width() / image.height(),
      artboardAspect: aspect,
    });
    const b = sized.box;
    const box = { ...b, x: point.x / aspect - b.width / 2, y: point.y - b.height / 2 };
    edit({ type: "asset.add", asset });
    edit(addElementOp(doc.current.project, { ...sized, box }));
  };

  return (
    <CanvasView
      project={project}
      artboard={artboard}
      selection={selection}
      onSelection={setSelection}
      onEdit={edit}
      onSoltar={(data, point) => void onSoltar(data, point)}
      zoom={zoom}
      playing={playing}
    />
  );
}

createRoot(document.getElementById("raiz")!).render(<Page />);
