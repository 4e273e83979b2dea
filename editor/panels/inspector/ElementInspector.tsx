import { memo, useCallback } from "react";
import { makeMergeKey, updateElementOp } from "../../canvas";
import type { Artboard, Element, Operation, Project } from "../../model";
import { ELEMENT_TYPE_LABELS } from "../../model";
import { useDraft, useLatestCallback } from "../widgets";
import { AnimationInspector } from "./AnimationInspector";
import { BadgesInspector } from "./BadgesInspector";
import type { EditFn, SectionInput } from "./controls";
import { ontoNewest, sameButBox } from "./sectionMemo";
import { ImageInspector, LayoutInspector, ShapeInspector } from "./simpleSections";
import { StickerInspector } from "./StickerInspector";
import { TextInspector } from "./TextInspector";

export interface ElementInspectorProps {
  project: Project;
  artboard: Artboard;
  element: Element;
  edit: EditFn;
  /** Raised by the editor each time the canvas asks to edit a text. */
  focusText: number;
}

/** Every property of one element; each change is one operation with its control's merge key. */
export function ElementInspector(props: ElementInspectorProps) {
  // A new element starts with fresh drafts and a closed picker.
  return <InspectorBody key={props.element.id} {...props} />;
}

function InspectorBody({ project, artboard, element, edit, focusText }: ElementInspectorProps) {
  const clave = useCallback((suffix: string) => makeMergeKey(suffix, element.id), [element.id]);
  const editNewest = useLatestCallback((op: Operation, mergeKey?: string | null) =>
    edit(ontoNewest(op, element), mergeKey),
  );
  const input: SectionInput = { project, artboard, element, edit: editNewest, clave };
  const rename = useLatestCallback((text: string) =>
    edit(updateElementOp(element, { name: text }), clave("name")),
  );
  const primary = artboard.id === project.primaryArtboardId;
  return (
    <div className="inspector">
      <header>
        <NameField name={element.name} onRename={rename} />
        <span className="tipo">{ELEMENT_TYPE_LABELS[element.type]}</span>
      </header>
      {!primary && (
        <p className="nota">
          Estás ajustando <strong>{artboard.name}</strong>. La posición y el tamaño se guardan solo
          para este formato; el resto —texto, color, giro— cambia en todos.
        </p>
      )}
      <LayoutInspector input={input} />
      <KindSectionOnce input={input} focusText={focusText} />
      <AnimationOnce input={input} />
    </div>
  );
}

const NameField = memo(function NameField({
  name,
  onRename,
}: {
  name: string;
  onRename: (text: string) => void;
}) {
  const draft = useDraft(name);
  return (
    <input
      className="nombre"
      aria-label="Nombre del elemento"
      value={draft.text}
      onFocus={draft.focus}
      onBlur={draft.blur}
      onChange={(event) => {
        draft.change(event.target.value);
        onRename(event.target.value);
      }}
    />
  );
});

const KindSectionOnce = memo(
  KindSection,
  (a, b) => a.focusText === b.focusText && sameButBox(a.input, b.input),
);
const AnimationOnce = memo(AnimationInspector, (a, b) => sameButBox(a.input, b.input));

function KindSection({ input, focusText }: { input: SectionInput; focusText: number }) {
  const element = input.element;
  switch (element.type) {
    case "text":
      return <TextInspector input={{ ...input, element }} focusText={focusText} />;
    case "shape":
      return <ShapeInspector input={{ ...input, element }} />;
    case "image":
      return <ImageInspector input={{ ...input, element }} />;
    case "sticker":
      return <StickerInspector input={{ ...input, element }} />;
    case "platformBadges":
      return <BadgesInspector input={{ ...input, element }} />;
    case "group":
      return null;
  }
}
