import type { Control } from "./controls";
import {
  ChipsField,
  ColorField,
  NumberField,
  SegmentedField,
  SliderField,
  SwitchField,
} from "../widgets";

/** Draws a section's controls with the form widgets, pairs side by side. */
export function ControlList({ controls }: { controls: readonly Control[] }) {
  return controls.map((control, i) => <ControlView key={keyOf(control, i)} control={control} />);
}

function keyOf(control: Control, i: number): string {
  return control.kind === "pair"
    ? `pair:${control.controls[0].kind}:${i}`
    : `${control.kind}:${control.label}`;
}

function ControlView({ control }: { control: Control }) {
  switch (control.kind) {
    case "pair":
      return (
        <div className="pareja">
          <ControlList controls={control.controls} />
        </div>
      );
    case "number":
      return <NumberField {...control} />;
    case "slider":
      return <SliderField {...control} />;
    case "color":
      return <ColorField {...control} />;
    case "segmented":
      return <SegmentedField {...control} />;
    case "chips":
      return <ChipsField {...control} />;
    case "switch":
      return <SwitchField {...control} />;
  }
}
