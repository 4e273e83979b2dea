import { InspectorSection } from "../widgets";
import { animationControls } from "./animationControls";
import { ControlList } from "./ControlList";
import type { SectionInput } from "./controls";

export function AnimationInspector({ input }: { input: SectionInput }) {
  const view = animationControls(input);
  return (
    <InspectorSection title="Animación">
      <ControlList controls={[view.kind, ...view.cycle]} />
      {view.misfit && (
        <div className="md-banner warn" role="status">
          <p className="md-mensaje">{view.misfit.text}</p>
          <button type="button" className="md-button text dense" onClick={view.misfit.apply}>
            {view.misfit.fix}
          </button>
        </div>
      )}
      <ControlList controls={view.settings} />
      {view.easingNote && <p className="nota">{view.easingNote}</p>}
      <ControlList controls={view.intensity} />
    </InspectorSection>
  );
}
