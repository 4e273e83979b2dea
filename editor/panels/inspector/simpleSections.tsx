import type { ImageElement, ShapeElement } from "../../model";
import { InspectorSection } from "../widgets";
import { ControlList } from "./ControlList";
import type { SectionInput } from "./controls";
import { imageControls } from "./imageControls";
import { layoutControls } from "./layoutControls";
import { shapeControls } from "./shapeControls";

export function LayoutInspector({ input }: { input: SectionInput }) {
  return (
    <InspectorSection title="Posición y tamaño">
      <ControlList controls={layoutControls(input)} />
    </InspectorSection>
  );
}

export function ShapeInspector({ input }: { input: SectionInput<ShapeElement> }) {
  return (
    <InspectorSection title="Forma">
      <ControlList controls={shapeControls(input)} />
    </InspectorSection>
  );
}

export function ImageInspector({ input }: { input: SectionInput<ImageElement> }) {
  return (
    <InspectorSection title="Imagen">
      <ControlList controls={imageControls(input)} />
    </InspectorSection>
  );
}
