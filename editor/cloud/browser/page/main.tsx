// The Drive screens over the session controller, the desktop host's cloud member and an
// in-page fake of Google; the test drives it through `window.drive`.
import { useState, useSyncExternalStore, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import "../../../main.css";
import type { ProjectSession, VersionPreview } from "../../../history";
import type { Project } from "../../../model";
import { createPlatform } from "../../../platform";
import { DesktopHost, packProject, unpackProject, type DecodedImage } from "../../../project";
import {
  ConfirmProvider,
  SessionController,
  type CloudServices,
  type SessionApi,
} from "../../../shell";
import { SESSION_HELPERS } from "../../../shell/screens/wiring";
import { createDriveHost } from "../../account";
import { desktopCloudEnv } from "../../desktop";
import { DriveBanner } from "../../screens/DriveBanner";
import { DrivePanel } from "../../screens/DrivePanel";
import { DriveProjectList } from "../../screens/DriveProjectList";
import { DriveStatusBadge } from "../../screens/DriveStatusBadge";
import { CLOUD_SERVICES } from "../../services";
import { FakeGoogle, GoogleBridge } from "../../testing/fakeGoogle";

/** No graphics library in this page: no thumbnails, previews or decoded images. */
class PageHost extends DesktopHost {
  override async decodeImage(): Promise<DecodedImage | null> {
    return null;
  }
  override async updateThumbnail(_session: ProjectSession): Promise<void> {}
  override async renderVersionPreview(_project: Project): Promise<VersionPreview | null> {
    return null;
  }
}

const google = new FakeGoogle();
const bridge = await new GoogleBridge(google).prepare();
const platform = createPlatform(bridge);
const env = {
  ...desktopCloudEnv(platform),
  client: { clientId: google.clientId, clientSecret: google.clientSecret },
};
const host = new PageHost({ platform, drive: createDriveHost(env), objectUrl: () => "" });
const controller = new SessionController({
  host,
  appVersion: "0.1.3",
  ...SESSION_HELPERS,
  cloud: CLOUD_SERVICES as CloudServices,
});

// Uploads can be held back to see the "uploading" state.
let held: Promise<void> | null = null;
let release: () => void = () => {};
const plain = bridge.http!;
bridge.http = async (request) => {
  if (held && request.url.includes("/upload/")) await held;
  return plain(request);
};

const api = (): SessionApi => controller.api;

const hooks = {
  google,
  api,
  hold() {
    held = new Promise<void>((r) => (release = r));
  },
  release() {
    held = null;
    release();
  },
  /** The Drive file of the open project. */
  fileId(): string | null {
    const storage = api().project?.storage;
    return storage?.kind === "drive" ? storage.fileId : null;
  },
  /** Another device saves the project under another name. */
  editElsewhere(name: string): void {
    const id = hooks.fileId()!;
    const bundle = unpackProject(google.files.get(id)!.content);
    google.changeElsewhere(id, packProject({ ...bundle, document: { ...bundle.document, name } }));
  },
  /** The project name inside the Drive file of the open project. */
  remoteDocumentName(): string | null {
    return unpackProject(google.files.get(hooks.fileId()!)!.content).document.name;
  },
  projectFiles(): Array<{ name: string; trashed: boolean; id: string }> {
    return [...google.files.values()]
      .filter((f) => f.mimeType !== "application/vnd.google-apps.folder")
      .map((f) => ({ name: f.name, trashed: f.trashed, id: f.id }));
  },
  showTab(show: boolean): void {
    setTab(show);
  },
};

declare global {
  interface Window {
    drive: typeof hooks;
  }
}
window.drive = hooks;

let setTab: (show: boolean) => void = () => {};

function Page(): ReactNode {
  const session = useSyncExternalStore(
    (listener) => controller.subscribe(listener),
    () => controller.api,
  );
  const [tab, showTab] = useState(false);
  setTab = showTab;
  return (
    <ConfirmProvider>
      <div id="banner">
        <DriveBanner
          drive={session.drive}
          projectName={session.project?.name ?? "Sin título"}
          busy={session.busy}
        />
      </div>
      <div id="badge">
        <DriveStatusBadge session={session} />
      </div>
      <p id="error">{session.error ? session.error.headline : ""}</p>
      <p id="nombre">{session.project?.name ?? ""}</p>
      <div id="card">
        <DrivePanel drive={session.drive} busy={session.busy} />
      </div>
      {tab && (
        <div id="tab">
          <DriveProjectList session={session} onClose={() => showTab(false)} />
        </div>
      )}
    </ConfirmProvider>
  );
}

createRoot(document.getElementById("raiz")!).render(<Page />);
