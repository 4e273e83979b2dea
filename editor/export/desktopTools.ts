import type { ExportTools } from "../project";
import { exportFileName, numberedFileName, sizeSuffix } from "./naming";
import type { ExportPlan, ExportRequest } from "./plan";

/**
 * What `DesktopHost` exports with: the runner, the naming rules and the worker-backed GIF. The
 * runner and the encoder come in with the first export, not with the program's first script.
 */
export const desktopExportTools: ExportTools<ExportRequest, ExportPlan> = {
  runExport: async (request, source, options) =>
    (await import("./runner")).runExport(request, source, options),
  exportFileName,
  numberedFileName,
  sizeSuffix,
  encodeGifInWorker: async (frames, size) =>
    (await import("./gif/encodeGifInWorker")).encodeGifInWorker(frames, size),
};
