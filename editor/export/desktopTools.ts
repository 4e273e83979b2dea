import type { ExportTools } from "../project";
import { encodeGifInWorker } from "./gif/encodeGifInWorker";
import { exportFileName, numberedFileName, sizeSuffix } from "./naming";
import type { ExportPlan, ExportRequest } from "./plan";
import { runExport } from "./runner";

/** What `DesktopHost` exports with: the runner, the naming rules and the worker-backed GIF. */
export const desktopExportTools: ExportTools<ExportRequest, ExportPlan> = {
  runExport: (request, source, options) => runExport(request, source, options),
  exportFileName,
  numberedFileName,
  sizeSuffix,
  encodeGifInWorker: (frames, size) => encodeGifInWorker(frames, size),
};
