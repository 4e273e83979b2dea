import { createRoot } from "react-dom/client";
import { RescueBoundary } from "../../../../editor/shell/screens";

function Panel({ message }: { message: string }): never {
  throw new Error(message);
}

/** The last-resort screen around a panel that fails as soon as it is drawn. */
export function mountFailing(message: string): void {
  createRoot(document.getElementById("root")!).render(
    <RescueBoundary>
      <div className="titlebar">
        <Panel message={message} />
      </div>
    </RescueBoundary>,
  );
}
