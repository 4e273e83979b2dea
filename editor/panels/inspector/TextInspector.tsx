import { useEffect, useRef } from "react";
import { updateElementOp } from "../../canvas";
import type { TextElement } from "../../model";
import { InspectorSection, useDraft } from "../widgets";
import { ControlList } from "./ControlList";
import type { SectionInput } from "./controls";
import { textControls } from "./textControls";
import { takeFocusRequest } from "./focusRequest";

export function TextInspector({
  input,
  focusText,
}: {
  input: SectionInput<TextElement>;
  focusText: number;
}) {
  const { element, edit, clave } = input;
  const area = useRef<HTMLTextAreaElement>(null);
  const draft = useDraft(element.text);
  useEffect(() => {
    if (!takeFocusRequest(focusText)) return;
    area.current?.focus();
    area.current?.select();
  }, [focusText]);
  return (
    <InspectorSection title="Texto">
      <textarea
        ref={area}
        className="contenido"
        aria-label="Contenido del texto"
        rows={2}
        value={draft.text}
        onFocus={draft.focus}
        onBlur={draft.blur}
        onChange={(event) => {
          draft.change(event.target.value);
          edit(updateElementOp(element, { text: event.target.value }), clave("text"));
        }}
      />
      <ControlList controls={textControls(input)} />
    </InspectorSection>
  );
}
